// Layout files: built objects match the file, every widget kind is read, and a broken file is
// one error naming the file and the object path.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/io/JsonReader.h"
#include "platform/io/Paths.h"
#include "platform/log/Log.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/RenderTexture.h"
#include "platform/scene/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/DisplaySlot.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Layout.h"
#include "platform/ui/LayoutBinder.h"
#include "platform/ui/LoopListView.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "support/TempDir.h"
#include "support/UiFixture.h"

using namespace platform;

namespace {

// Reads the whole fixture in binary mode, so its bytes arrive unchanged. A file that cannot be
// opened gives an empty string instead of a failure here, and the trouble then shows up in
// whatever parses the text.
std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(TRAILSCOPE_TEST_FIXTURES) + "/ui/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A panel component as the game writes them: binds its children by path when it wakes.
class TestPanel : public Component {
public:
    // Filled by the factory registered in SetUp from the file's fields, unlike the three pointers
    // below, which Awake looks up in the tree.
    std::string greeting;
    // These point at components owned by the built objects and stay null until Awake has bound
    // them.
    Text* title = nullptr;
    Image* star = nullptr;
    Button* play = nullptr;
    void Awake() override {
        // Paths start below the object that carries the panel, so the root's own name is left out.
        // Each Get also names the widget kind it needs: a child that exists without that component
        // is a different error from a missing child, and the broken-layout test checks both.
        LayoutBinder bind(*this);
        title = bind.Get<Text>("bg/Body/Title");
        star = bind.Get<Image>("bg/Body/Goal0/Star");
        play = bind.Get<Button>("bg/Body/Play");
    }
};

// Registers the panel factory, the text lookup and the cell layout that the tests' files refer to,
// then lets each test build layout text through the same route as a real prefab: Register stores a
// template, Make instantiates it under the canvas, and only then does Layout::Build run.
class LayoutTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The key is what a file writes under "component". The factory adds the panel to the root
        // and copies its fields, and a file without "greeting" leaves the string empty.
        Layout::RegisterComponent("TestPanel", [](GameObject& root, const JsonNode& fields) -> Component* {
            auto* p = root.AddComponent<TestPanel>();
            p->greeting = fields.String("greeting", "");
            return p;
        });
        // Only id 7 has a text. The Hint label in AllWidgets.json gets its words through this
        // lookup, not from the file.
        Layout::SetTextLookup([](int id) -> std::optional<std::string> {
            if (id == 7) return "Aim for the head";
            return std::nullopt;
        });
        // A list view that names an unregistered cell layout is an error, as the "Nope" case
        // shows, so the cell is in place before a test builds a list.
        Register("TestCell", Fixture("TestCell.json"));
    }
    void TearDown() override {
        // The lookup is set through a static function and is not tied to this fixture object, so
        // it is taken out again before the next test.
        Layout::SetTextLookup(nullptr);
        UiTest::TearDown();
    }
    // Both strings are captured by value because the lambda runs later, at Instantiate, when the
    // caller's arguments may be gone. Nothing is read from disk: "ui/<name>.json" is just the
    // label that errors and LayoutSource report. Registering a name again replaces the earlier
    // template, which the broken-layout cases rely on by all using "Broken".
    static void Register(const std::string& name, const std::string& text) {
        Resources::RegisterTemplate("Prefabs/UI/" + name, [name, text](GameObject& root) {
            Layout::Build(text, "ui/" + name + ".json", root);
        });
    }
    GameObject* Make(const std::string& name, const std::string& text) {
        Register(name, text);
        return Resources::Instantiate("Prefabs/UI/" + name, &canvasGo->transform());
    }
};

// Walks the file's nodes and the built objects side by side.
// (A slider moves its fill's and handle's anchors to show its value: those two are left out.)
void ExpectSame(const nlohmann::json& node, GameObject& go, bool isRoot, const std::string& path,
                bool sliderPart = false) {
    // Failures name the object's full path. The ASSERTs below return from this call only, so after
    // a bad child the comparison goes on with its siblings.
    SCOPED_TRACE(path);
    auto* rt = RectTransform::Of(&go);
    ASSERT_NE(rt, nullptr);
    auto vec = [&](const char* key, Vector2 fallback) {
        if (!node.contains(key)) return fallback;
        return Vector2{node[key][0].get<float>(), node[key][1].get<float>()};
    };
    // An explicit "stretch" decides. Without one, only a root that gives neither "size" nor
    // "anchorMin" stretches. So a bare root gets anchors (0,0) to (1,1) and size delta (0,0),
    // while a bare child gets centre anchors and 100 by 100.
    bool stretch = node.value("stretch", isRoot && !node.contains("size") && !node.contains("anchorMin"));
    if (!sliderPart) {
        // With stretch on, the full-span anchors win over any "anchorMin" or "anchorMax" in the
        // file, whereas "size" below still counts and replaces the zero size delta.
        EXPECT_EQ(rt->anchorMin(), stretch ? Vector2(0, 0) : vec("anchorMin", {0.5f, 0.5f}));
        EXPECT_EQ(rt->anchorMax(), stretch ? Vector2(1, 1) : vec("anchorMax", {0.5f, 0.5f}));
    }
    EXPECT_EQ(rt->pivot(), vec("pivot", {0.5f, 0.5f}));
    EXPECT_EQ(rt->sizeDelta(), vec("size", stretch ? Vector2(0, 0) : Vector2(100, 100)));
    EXPECT_EQ(rt->anchoredPosition(), vec("position", {0, 0}));
    EXPECT_EQ(go.activeSelf(), node.value("active", true));
    if (!node.contains("children")) return;
    const auto& kids = node["children"];
    // At least as many, not exactly: a widget may add children of its own. They must come after
    // the file's children, since the loop pairs both sides by index.
    ASSERT_GE(go.transform().childCount(), static_cast<int>(kids.size()));
    for (size_t i = 0; i < kids.size(); ++i) {
        GameObject* child = go.transform().GetChild(static_cast<int>(i))->gameObject();
        EXPECT_EQ(child->name, kids[i]["name"].get<std::string>());
        // The last argument exempts only direct children of a slider node from the anchor check.
        // It is worked out afresh at each level, so grandchildren are compared in full.
        ExpectSame(kids[i], *child, false, path + "/" + child->name, node.contains("slider"));
    }
}

}  // namespace

TEST_F(LayoutTest, BuiltObjectsKeepTheFilesNamesRectsAndBindings) {
    std::string text = Fixture("AllWidgets.json");
    GameObject* root = Make("AllWidgets", text);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name, "AllWidgets(Clone)");
    // The text is parsed separately here, so the expected values come straight from the file and
    // not from anything the builder kept.
    ExpectSame(nlohmann::json::parse(text), *root, true, "AllWidgets");
    EXPECT_EQ(root->GetComponent<LayoutSource>()->file, "ui/AllWidgets.json");

    auto* panel = root->GetComponent<TestPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->greeting, "hello");
    // Compares pointers, so the panel must hold the very component found at that path, not merely
    // one with equal contents.
    EXPECT_EQ(panel->title, root->transform().Find("bg/Body/Title")->gameObject()->GetComponent<Text>());
    EXPECT_EQ(panel->star, root->transform().Find("bg/Body/Goal0/Star")->gameObject()->GetComponent<Image>());
    EXPECT_EQ(panel->play, root->transform().Find("bg/Body/Play")->gameObject()->GetComponent<Button>());
    // Rotation and scale go to the Transform.
    Transform* goal = root->transform().Find("bg/Body/Goal0");
    EXPECT_NEAR(goal->localEulerAngles().z, 15, 1e-3f);
    EXPECT_EQ(goal->localScale(), Vector3(0.5f, 0.5f, 1));
}

TEST_F(LayoutTest, EveryWidgetKindIsRead) {
    GameObject* root = Make("AllWidgets", Fixture("AllWidgets.json"));
    ASSERT_NE(root, nullptr);
    // A missing child is reported with its path, and the root stands in for it so that the caller
    // still has an object to query.
    auto at = [&](const char* p) {
        Transform* t = root->transform().Find(std::string("bg/Body/") + p);
        EXPECT_NE(t, nullptr) << p;
        return t ? t->gameObject() : root;
    };
    GameObject* body = root->transform().Find("bg/Body")->gameObject();
    auto* bodyImg = body->GetComponent<Image>();
    EXPECT_EQ(bodyImg->sprite, "ui/panel_wood");
    EXPECT_EQ(bodyImg->type, Image::Type::Sliced);
    EXPECT_FLOAT_EQ(bodyImg->pixelsPerUnitMultiplier, 2);
    auto* group = body->GetComponent<CanvasGroup>();
    EXPECT_FLOAT_EQ(group->alpha, 0.75f);
    EXPECT_FALSE(group->interactable);

    auto* title = at("Title")->GetComponent<Text>();
    EXPECT_EQ(title->text, "Trophies");
    EXPECT_EQ(title->fontSize, 48);
    EXPECT_EQ(title->alignment, TextAnchor::MiddleCenter);
    EXPECT_EQ(title->horizontalOverflow, Text::Overflow::Overflow);
    EXPECT_NEAR(title->color.r, 1, 1e-3f);
    // The tolerance of 0.01 is wider than one step of an 8-bit channel (1/255, about 0.004), so a
    // colour rounded to bytes still passes.
    EXPECT_NEAR(title->color.g, 0.8f, 1e-2f);
    EXPECT_EQ(at("Hint")->GetComponent<Text>()->text, "Aim for the head");  // by text id

    auto* star = at("Goal0/Star")->GetComponent<Image>();
    EXPECT_EQ(star->type, Image::Type::Filled);
    EXPECT_EQ(star->fillMethod, Image::FillMethod::Radial360);
    EXPECT_EQ(star->fillOrigin, 2);
    EXPECT_FLOAT_EQ(star->fillAmount(), 0.5f);
    EXPECT_FALSE(star->fillClockwise);

    auto* play = at("Play")->GetComponent<Button>();
    EXPECT_FALSE(play->interactable());
    EXPECT_EQ(play->targetGraphic.get(), at("Play")->GetComponent<Image>());

    auto* volume = at("Volume")->GetComponent<Slider>();
    EXPECT_FLOAT_EQ(volume->maxValue(), 10);
    // A slider with no range set stops at 1, so a value of 4 would be lost if it were clamped
    // before the file's maximum of 10 applied.
    EXPECT_FLOAT_EQ(volume->value(), 4);
    EXPECT_TRUE(volume->wholeNumbers);
    EXPECT_EQ(volume->fillRect.get(), RectTransform::Of(at("Volume/Fill")));
    EXPECT_EQ(volume->handleRect.get(), RectTransform::Of(at("Volume/Handle")));

    auto* language = at("Language")->GetComponent<Dropdown>();
    ASSERT_EQ(language->options.size(), 2u);
    EXPECT_EQ(language->options[1].text, "中文");
    EXPECT_EQ(language->value(), 1);
    // The caption must already show options[1], the entry chosen by value 1, without anyone having
    // opened the list.
    EXPECT_EQ(at("Language/Caption")->GetComponent<Text>()->text, "中文");

    auto* name = at("Name")->GetComponent<InputField>();
    EXPECT_EQ(name->text(), "Hunter");
    EXPECT_EQ(name->characterLimit, 12);
    EXPECT_EQ(name->textComponent.get(), at("Name/Text")->GetComponent<Text>());
    EXPECT_EQ(name->placeholder.get(), at("Name/Placeholder")->GetComponent<Text>());

    EXPECT_NE(at("List")->GetComponent<RectMask2D>(), nullptr);
    auto* list = at("List")->GetComponent<LoopListView>();
    EXPECT_FLOAT_EQ(list->itemSpacing, 8);
    EXPECT_TRUE(list->snapEnabled);
    EXPECT_NE(list->NewListViewItem("TestCell"), nullptr);  // the cell layout, by name

    auto* glow = at("Glow")->GetComponent<ParticleEmitter>();
    EXPECT_FLOAT_EQ(glow->rateOverTime, 30);
    EXPECT_EQ(glow->shape, EmitterShape::Sphere);
    EXPECT_TRUE(glow->additive);
    EXPECT_FALSE(glow->playOnAwake);

    GameObject* model = at("Model");
    // The object is built inactive, yet its slot must still provide the stage and texture checked
    // below.
    EXPECT_FALSE(model->activeSelf());
    auto* slot = model->GetComponent<DisplaySlot>();
    EXPECT_EQ(slot->layer, 9);
    EXPECT_FLOAT_EQ(slot->fieldOfView, 40);
    EXPECT_EQ(slot->stage()->position(), Vector3(10, -400, 0));
    EXPECT_EQ(slot->texture()->width(), 128);
    EXPECT_EQ(slot->texture()->height(), 64);
    EXPECT_EQ(model->GetComponent<RawImage>()->texture, slot->texture()->id());
}

TEST_F(LayoutTest, ABrokenLayoutIsOneErrorNamingFileAndPath) {
    // A panel body without its outer braces, with %s where the Title node goes. Play and Star are
    // valid, so Title is the only binding that can fail and exactly one error is expected.
    const std::string panel =
        R"("component": "TestPanel", "children": [{"name": "bg", "children": [{"name": "Body",
        "children": [%s, {"name": "Play", "button": {}}, {"name": "Goal0", "children": [{"name": "Star", "image": {}}]}]}]}])";
    auto withTitle = [&](const std::string& title) {
        std::string s = panel;
        s.replace(s.find("%s"), 2, title);
        return "{" + s + "}";
    };
    // The error is a substring to look for, so entries ending in "label.size: " leave the reason
    // open. Objects below the root are named by path, a fault on the root itself uses the layout's
    // name, "Broken", and a syntax error gives line and column because no object exists yet.
    struct Case {
        const char* what;
        std::string text;
        std::string error;
    } cases[] = {
        {"unknown widget kind", R"({"children": [{"name": "A", "imgae": {}}]})",
         "ui/Broken.json: A: imgae: not a widget kind (image, label, button, slider, dropdown, textField, "
         "fadeGroup, mask, listView, particles, displaySlot) nor a node field"},
        {"missing bound child", withTitle(R"({"name": "Titel", "label": {}})"),
         "ui/Broken.json: bg/Body/Title: no such child (a panel binds it)"},
        {"bound child of the wrong kind", withTitle(R"({"name": "Title", "image": {}})"),
         "ui/Broken.json: bg/Body/Title: has no label"},
        {"field of the wrong type", R"({"children": [{"name": "A", "label": {"size": "big"}}]})",
         "ui/Broken.json: A: label.size: "},
        {"bad sprite name",
         R"({"children": [{"name": "A", "children": [{"name": "B", "image": {"sprite": "ui/nope"}}]}]})",
         "ui/Broken.json: A/B: image.sprite: no sprite \"ui/nope\" (no file sprites/ui/nope.png)"},
        {"bad number", R"({"children": [{"name": "A", "label": {"size": 900}}]})",
         "ui/Broken.json: A: label.size: "},
        {"fill amount out of range", R"({"children": [{"name": "A", "image": {"fillAmount": 1.5}}]})",
         "ui/Broken.json: A: image.fillAmount: "},
        {"sliced without a border",
         R"({"children": [{"name": "A", "image": {"sprite": "ui/star_empty", "type": "sliced"}}]})",
         "ui/Broken.json: A: image.type: \"sliced\" needs a border for \"ui/star_empty\" in "
         "sprites/sprites.json"},
        {"widget path to nowhere", R"({"children": [{"name": "S", "slider": {"fill": "S/Fill"}}]})",
         "ui/Broken.json: S: slider.fill: no object at the path \"S/Fill\" below the root"},
        {"two children of one name", R"({"children": [{"name": "A"}, {"name": "A"}]})",
         "ui/Broken.json: Broken: children[1].name: \"A\" is already a child of this object; paths must be "
         "unique"},
        {"unknown panel component", R"({"component": "NoSuchPanel"})",
         "ui/Broken.json: Broken: component: no panel component \"NoSuchPanel\""},
        {"syntax error", R"({"children": [)", "ui/Broken.json: line 1, column "},
        {"unknown cell", R"({"children": [{"name": "L", "listView": {"cells": ["Nope"]}}]})",
         "ui/Broken.json: L: listView.cells[0]: no cell layout \"Nope\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh capture for each case keeps the errors of earlier cases out of the count.
        LogCapture log;
        GameObject* go = Make("Broken", c.text);
        std::vector<std::string> errors;
        for (const LogLine& l : log.Lines())
            if (l.level == LogLevel::Error) errors.push_back(l.text);
        // The message is built only when the count is not 1, so in its second branch there are at
        // least two errors and errors[1] exists.
        ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "no error" : errors[0] + " / " + errors[1]);
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
        if (go) DestroyImmediate(go);  // a panel that failed to bind is still built, without its fields
    }
}

// A layout's template reads and parses its file once: later objects (a list's dozens of cells)
// are built from the parsed form, so they no longer depend on the file, and a broken file is
// not read again for every object that asks for it.
TEST_F(LayoutTest, ATemplateParsesItsFileOnceAndBuildsEveryObjectFromThat) {
    testsupport::TempDir assets;
    // The assets path is static state shared with other tests, so it is kept here and put back at
    // the end.
    const std::string savedAssets = Paths::AssetsPath();
    std::filesystem::create_directories(assets.path() + "/ui");
    // Each temporary stream closes at the end of its statement, so the files are complete on disk
    // before the templates are registered.
    std::ofstream(assets.path() + "/ui/OnceCell.json") << Fixture("TestCell.json");
    std::ofstream(assets.path() + "/ui/OnceBroken.json") << "{\"children\": [";
    Paths::SetAssetsPath(assets.path());
    // Comes after the files are written and the path is switched, so that the templates
    // "Prefabs/UI/OnceCell" and "Prefabs/UI/OnceBroken" refer to the temporary directory.
    Layout::RegisterAll();

    GameObject* first = Resources::Instantiate("Prefabs/UI/OnceCell", &canvasGo->transform());
    ASSERT_NE(first, nullptr);
    // Changed and then gone: the objects made after come from what was read the first time.
    std::ofstream(assets.path() + "/ui/OnceCell.json") << R"({"children": [{"name": "Other"}]})";
    // Reading the file again would give a child called "Other" here, and would find no file at all
    // for the third object. The loop below expects "Label" from all three.
    GameObject* second = Resources::Instantiate("Prefabs/UI/OnceCell", &canvasGo->transform());
    std::filesystem::remove(assets.path() + "/ui/OnceCell.json");
    GameObject* third = Resources::Instantiate("Prefabs/UI/OnceCell", &canvasGo->transform());
    for (GameObject* go : {first, second, third}) {
        ASSERT_NE(go, nullptr);
        ASSERT_EQ(go->transform().childCount(), 1);
        EXPECT_EQ(go->transform().GetChild(0)->gameObject()->name, "Label");
    }

    // A template that fails to build says so in the log and makes nothing.
    auto failure = [&] {
        // EXPECT is used because a gtest ASSERT cannot return from a lambda that yields a string.
        // With nothing logged the result is empty, which the search in firstError below would
        // catch.
        LogCapture cap;
        EXPECT_EQ(Resources::Instantiate("Prefabs/UI/OnceBroken", &canvasGo->transform()), nullptr);
        return cap.Lines().empty() ? std::string() : cap.Lines().front().text;
    };
    const std::string firstError = failure();
    // The file is now valid, so a second read would build an object and break the nullptr check.
    // The same error again shows that the first failure is remembered, and that it is logged for
    // each request.
    std::ofstream(assets.path() + "/ui/OnceBroken.json") << Fixture("TestCell.json");
    const std::string secondError = failure();
    // The broken text {"children": [ is 14 characters long, so the parser runs out of input at
    // column 15.
    EXPECT_NE(firstError.find("ui/OnceBroken.json: line 1, column 15: not valid JSON"), std::string::npos)
        << firstError;
    EXPECT_EQ(secondError, firstError);
    Paths::SetAssetsPath(savedAssets);
}
