/*
 * Turns JSON layout text into a tree of game objects with UI components, and reports what is wrong
 * in it as a LayoutError naming file, object and field. Each build has its own Builder, which
 * walks the nodes depth first (rectangle, widgets, children) and queues references between objects
 * until the tree exists. It then resolves them and lets a registered factory attach the root's
 * panel component. The JSON comes from a string, a file read on the spot, or a template that
 * parses once and is reused. Factories and the text lookup are shared by all builds, so set them
 * before building layouts that use them.
 */
#include "platform/ui/Layout.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/io/JsonReader.h"
#include "platform/io/Paths.h"
#include "platform/log/Log.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/SpriteAtlas.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/DisplaySlot.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LoopListView.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace platform {

// The base class is initialised before the members, so the message is put together from the three
// strings while they are still whole; only then are they moved into the fields.
LayoutError::LayoutError(std::string file, std::string objectPath, std::string problem)
    : GameError(file + ": " + objectPath + ": " + problem),
      file_(std::move(file)),
      path_(std::move(objectPath)),
      problem_(std::move(problem)) {}

namespace {

constexpr float kBig = 100000;         // positions and sizes in canvas units
constexpr size_t kMaxChildren = 1000;  // per node
// The root has depth 0, so a node at depth 32 may exist but may not have children. This also
// bounds the recursion of Node.
constexpr int kMaxDepth = 32;

// The map is created on first use, so a registration that runs during static initialisation still
// finds it constructed. Being sorted, it lists the known types alphabetically in Attach's error.
std::map<std::string, Layout::Factory>& Factories() {
    static std::map<std::string, Layout::Factory> f;
    return f;
}
// Holds no function until SetTextLookup is called, which is why the label code tests it before
// calling it.
Layout::TextLookup& Lookup() {
    static Layout::TextLookup l;
    return l;
}

// Node refuses a key that is neither here nor in WidgetKinds, so a new node field must be added to
// this list as well as to the code that reads it.
const std::vector<std::string> kNodeKeys = {"name",  "active",   "anchorMin", "anchorMax",
                                            "pivot", "position", "size",      "stretch",
                                            "scale", "rotation", "children",  "component"};

// Reads one file's nodes into objects. Child paths named by widgets (a slider's fill, a text
// field's label) are resolved once the whole tree exists.
class Builder {
public:
    // The root is held by reference and the queued steps capture this Builder, so both must live
    // until Run returns.
    Builder(std::string file, GameObject& root) : file_(std::move(file)), root_(root) {}

    void Run(const JsonNode& top) {
        if (!top.IsObject())
            throw LayoutError(file_, RootName(), "the file must hold one object (the root node)");
        // The empty path marks the root: it allows "component", and gives the rectangle its
        // fill-the-parent default.
        Node(top, root_, "", 0);
        // Steps run in the order they were queued, and some rely on it: a slider's value is queued
        // after its fill and handle. Each step carries the paths of the node that queued it,
        // because nodePath_ no longer points there by now.
        for (auto& [path, fn] : deferred_) {
            try {
                fn();
            } catch (const JsonError& e) {
                Rethrow(e, path.first, path.second);
            }
        }
        // The source first: a root built outside a template wakes its component at once, and the
        // component's bindings name the file.
        root_.AddComponent<LayoutSource>()->file = file_;
        // Comes last so that the factory finds the whole tree built and the references between
        // widgets resolved.
        if (auto c = top.Find("component")) Attach(*c);
    }

private:
    using Deferred = std::pair<std::pair<std::string, std::string>, std::function<void()>>;

    // An instance named "Shop(Clone)" is reported as "Shop". An object called just "(Clone)" keeps
    // its name, since the size test asks for at least one character before the suffix.
    std::string RootName() const {
        std::string n = root_.name;
        const std::string clone = "(Clone)";
        if (n.size() > clone.size() && n.compare(n.size() - clone.size(), clone.size(), clone) == 0)
            n.resize(n.size() - clone.size());
        return n;
    }
    std::string Where(const std::string& objectPath) const {
        return objectPath.empty() ? RootName() : objectPath;
    }

    // A JsonError inside node `nodePath` (its place in the JSON), shown as "object path: field: problem".
    [[noreturn]] void Rethrow(const JsonError& e, const std::string& objectPath,
                              const std::string& nodePath) const {
        // The object path already tells where the node is, so its JSON path is cut from the front
        // of the field: with node path P, "P.image.color" becomes "image.color". The rfind from
        // position 0 is a prefix test, and the added dot keeps a longer sibling path from
        // matching.
        std::string field = e.field();
        if (!nodePath.empty() && field.rfind(nodePath + ".", 0) == 0)
            field = field.substr(nodePath.size() + 1);
        // An error about the node itself has no field to name, so the message goes straight from
        // the object path to the problem.
        if (field == "(top)" || field == nodePath) field.clear();
        throw LayoutError(file_, Where(objectPath), (field.empty() ? "" : field + ": ") + e.problem());
    }

    // An empty path counts as not found, so a widget cannot refer to the root this way.
    GameObject* FindChild(const JsonNode& at, const std::string& key, const std::string& path) {
        Transform* t = path.empty() ? nullptr : root_.transform().Find(path);
        if (!t) at.Fail(key, "no object at the path \"" + path + "\" below the root");
        return t->gameObject();
    }
    // A child path relative to the root, resolved after the tree is built.
    template <class T>
    void Later(const JsonNode& w, const std::string& key, const std::string& objectPath,
               std::function<void(T*)> set) {
        // The reference is optional: without the key nothing is queued and the setter never runs.
        // Dropdown and text field therefore set their value themselves in that case.
        if (!w.Has(key)) return;
        std::string path = w.String(key);
        // The path string is read now, so a value of the wrong type fails while its node is being
        // read. The JSON node and both paths are captured by value because the caller's references
        // are gone when the step runs.
        deferred_.push_back({{objectPath, nodePath_}, [this, w, key, path, set] {
                                 GameObject* go = FindChild(w, key, path);
                                 T* c = go->GetComponent<T>();
                                 // The object exists but lacks the wanted component, giving for
                                 // example: "Bar/Fill" has no image or label.
                                 if (!c) w.Fail(key, "\"" + path + "\" has no " + Kind<T>());
                                 set(c);
                             }});
    }
    // Names the component in Later's error. Each type used with Later needs its own specialisation
    // below, as there is no general definition.
    template <class T>
    static const char* Kind();

    void Node(const JsonNode& n, GameObject& go, const std::string& objectPath, int depth) {
        // Later stamps queued steps with nodePath_, so it must name the node being read. The calls
        // for the children overwrite it, hence the restore at the end.
        std::string saved = nodePath_;
        nodePath_ = n.path();
        try {
            if (!n.IsObject()) n.Fail("a node must be an object");
            // A misspelt key such as "lable" stops the build here instead of being silently
            // skipped.
            for (const std::string& key : n.UnknownKeys({}))  // any key: checked against both lists
                if (std::find(kNodeKeys.begin(), kNodeKeys.end(), key) == kNodeKeys.end() &&
                    std::find(Layout::WidgetKinds().begin(), Layout::WidgetKinds().end(), key) ==
                        Layout::WidgetKinds().end())
                    n.Fail(key, "not a widget kind (" + KindList() + ") nor a node field");
            if (!objectPath.empty() && n.Has("component"))
                n.Fail("component", "only the root node attaches a panel component");
            // The rectangle comes before the widgets, so each of them is added to an object that
            // already has its RectTransform.
            Rect(n, go, objectPath.empty());
            if (n.Has("active")) go.SetActive(n.Bool("active"));
            // Widgets are added in the order of WidgetKinds, whatever their order in the file, and
            // at most one of each kind per node. An image thus comes before a button on the same
            // object.
            for (const std::string& kind : Layout::WidgetKinds())
                if (auto w = n.Find(kind)) Widget(kind, *w, go, objectPath);
            std::vector<JsonNode> children = n.ArrayOrEmpty("children", kMaxChildren);
            if (!children.empty() && depth >= kMaxDepth) n.Fail("children", "nested deeper than 32 levels");
            for (const JsonNode& c : children) {
                if (!c.IsObject()) c.Fail("a node must be an object");
                std::string name = c.String("name");
                // The slash separates the steps of an object path, so a name holding one could not
                // be looked up.
                if (name.empty() || name.find('/') != std::string::npos)
                    c.Fail("name", "must be a non-empty name without '/'");
                // Looks at the object's real children, so a name also clashes with a child that
                // was there before this build.
                for (int i = 0; i < go.transform().childCount(); ++i)
                    if (go.transform().GetChild(i)->gameObject()->name == name)
                        c.Fail("name",
                               "\"" + name + "\" is already a child of this object; paths must be unique");
                // The child joins its parent before its own node is read, so the duplicate check
                // for the next sibling already sees it.
                GameObject* child = RectTransform::Create(name, &go.transform());
                Node(c, *child, objectPath.empty() ? name : objectPath + "/" + name, depth + 1);
            }
        } catch (const JsonError& e) {
            // The result is a LayoutError, which the handlers of the enclosing nodes do not catch,
            // so the report keeps the path of the innermost node that failed.
            Rethrow(e, objectPath, n.path());
        }
        nodePath_ = saved;
    }

    void Rect(const JsonNode& n, GameObject& go, bool isRoot) {
        // A root may arrive with a RectTransform; it is then reused and its values are overwritten
        // below.
        RectTransform* rt = RectTransform::Of(&go);
        if (!rt) rt = go.AddComponent<RectTransform>();
        // A panel's root fills its parent unless it says where it goes; a cell gives its size.
        bool fill = isRoot && !n.Has("anchorMin") && !n.Has("anchorMax") && !n.Has("size");
        // An explicit "stretch" wins over the default. A root that gives only "position" still
        // fills its parent, while one that gives "size" is placed by anchors, by default at the
        // centre.
        if (n.Bool("stretch", fill)) {
            if (n.Has("anchorMin") || n.Has("anchorMax"))
                n.Fail("stretch", "a stretched object takes no anchors");
            rt->Stretch();
            rt->SetSizeDelta(n.Vec2("size", -kBig, kBig, {0, 0}));  // negative: an inset
        } else {
            rt->SetAnchors(n.Vec2("anchorMin", 0, 1, {0.5f, 0.5f}), n.Vec2("anchorMax", 0, 1, {0.5f, 0.5f}));
            // Each anchor defaults to the centre by itself, so an anchorMin of (0.6, 0.5) without
            // an anchorMax fails here: 0.6 lies right of the default 0.5.
            if (rt->anchorMin().x > rt->anchorMax().x || rt->anchorMin().y > rt->anchorMax().y)
                n.Fail("anchorMax", "lies below or left of anchorMin");
            rt->SetSizeDelta(n.Vec2("size", -kBig, kBig, {100, 100}));
        }
        rt->SetPivot(n.Vec2("pivot", -1, 2, {0.5f, 0.5f}));
        rt->SetAnchoredPosition(n.Vec2("position", -kBig, kBig, {0, 0}));
        // Scale and rotation are written only when given, so a root otherwise keeps its own. Pivot
        // and position are written in either case, with defaults.
        if (n.Has("scale")) go.transform().SetLocalScale(n.Vec3("scale", -100, 100));
        if (n.Has("rotation")) go.transform().SetLocalEulerAngles({0, 0, n.Float("rotation", -3600, 3600)});
    }

    static Color Col(const JsonNode& w, const char* key, Color fallback) { return w.Colour(key, fallback); }

    // Adds one component and fills it from its JSON object. The branches must match WidgetKinds: a
    // kind listed there without a branch here would pass the key check and add nothing.
    void Widget(const std::string& kind, const JsonNode& w, GameObject& go, const std::string& objectPath) {
        if (!w.IsObject()) w.Fail("expected an object of " + kind + " fields");
        if (kind == "image") {
            auto* img = go.AddComponent<Image>();
            img->color = Col(w, "color", {1, 1, 1, 1});
            img->raycastTarget = w.Bool("raycast", true);
            img->preserveAspect = w.Bool("preserveAspect", false);
            img->type = w.Enum<Image::Type>("type",
                                            {{"simple", Image::Type::Simple},
                                             {"sliced", Image::Type::Sliced},
                                             {"filled", Image::Type::Filled}},
                                            Image::Type::Simple);
            img->fillMethod = w.Enum<Image::FillMethod>("fillMethod",
                                                        {{"horizontal", Image::FillMethod::Horizontal},
                                                         {"vertical", Image::FillMethod::Vertical},
                                                         {"radial90", Image::FillMethod::Radial90},
                                                         {"radial180", Image::FillMethod::Radial180},
                                                         {"radial360", Image::FillMethod::Radial360}},
                                                        Image::FillMethod::Radial360);
            // The range suits the radial methods, which have four origins. For horizontal and
            // vertical fills Image::FillFan tests only for 1, so 2 and 3 act like 0.
            img->fillOrigin = w.Int("fillOrigin", 0, 3, 0);
            img->fillClockwise = w.Bool("clockwise", true);
            img->SetFillAmount(w.Float("fillAmount", 0, 1, 1));
            img->pixelsPerUnitMultiplier = w.Float("pixelsPerUnit", 0.01f, 100, 1);
            // The sprite is looked up while building, so a wrong name fails with the object's path
            // instead of showing up when drawn. The type must be read before this, as the check
            // for a border depends on it.
            if (w.Has("sprite")) {
                img->sprite = w.String("sprite");
                const SpriteFrame* f = SpriteAtlas::Current().Info(img->sprite);
                if (!f)
                    w.Fail("sprite",
                           "no sprite \"" + img->sprite + "\" (no file sprites/" + img->sprite + ".png)");
                if (img->type == Image::Type::Sliced && !f->sliced())
                    w.Fail("type",
                           "\"sliced\" needs a border for \"" + img->sprite + "\" in sprites/sprites.json");
            } else if (img->type == Image::Type::Sliced) {
                w.Fail("type", "\"sliced\" needs a sprite");
            }
        } else if (kind == "label") {
            auto* t = go.AddComponent<Text>();
            if (w.Has("text") && w.Has("textId")) w.Fail("textId", "give either text or textId, not both");
            t->text = w.String("text", "");
            if (w.Has("textId")) {
                int id = w.Int("textId", 0, 1000000000);
                // A lookup that was never set and an id it does not know both end as an empty
                // optional, and so in the same error.
                std::optional<std::string> s = Lookup() ? Lookup()(id) : std::nullopt;
                if (!s) w.Fail("textId", "no text with id " + std::to_string(id));
                t->text = *s;
                t->textId = id;
            }
            // This "size" is the font size; the node's own "size" is that of the rectangle.
            t->fontSize = w.Int("size", 1, 512, 30);
            t->color = Col(w, "color", {1, 1, 1, 1});
            t->shadow = Col(w, "shadow", {0, 0, 0, 0});
            t->lineSpacing = w.Float("lineSpacing", 0.1f, 10, 1);
            // Unlike an image, a label does not catch the pointer unless asked, so text lying over
            // a button leaves the click to what is below.
            t->raycastTarget = w.Bool("raycast", false);
            t->horizontalOverflow = w.Bool("wrap", true) ? Text::Overflow::Wrap : Text::Overflow::Overflow;
            t->alignment = w.Enum<TextAnchor>("align",
                                              {{"upperLeft", TextAnchor::UpperLeft},
                                               {"upperCenter", TextAnchor::UpperCenter},
                                               {"upperRight", TextAnchor::UpperRight},
                                               {"middleLeft", TextAnchor::MiddleLeft},
                                               {"middleCenter", TextAnchor::MiddleCenter},
                                               {"middleRight", TextAnchor::MiddleRight},
                                               {"lowerLeft", TextAnchor::LowerLeft},
                                               {"lowerCenter", TextAnchor::LowerCenter},
                                               {"lowerRight", TextAnchor::LowerRight}},
                                              TextAnchor::UpperLeft);
        } else if (kind == "button") {
            auto* b = go.AddComponent<Button>();
            b->SetInteractable(w.Bool("interactable", true));
            // The target may be any object below the root, even one that comes later in the file,
            // so it can only be found after the tree is built.
            Later<Graphic>(w, "target", objectPath, [b](Graphic* g) { b->targetGraphic = g; });
        } else if (kind == "slider") {
            auto* s = go.AddComponent<Slider>();
            float lo = w.Float("min", -1e6f, 1e6f, 0), hi = w.Float("max", -1e6f, 1e6f, 1);
            // Must come before the value is read, because lo and hi are the limits for it: with
            // min 0 and max 10 a value of 12 is refused, and a missing value becomes 0.
            if (hi < lo) w.Fail("max", "is below min");
            s->SetRange(lo, hi);
            s->wholeNumbers = w.Bool("wholeNumbers", false);
            s->direction = w.Enum<Slider::Direction>("direction",
                                                     {{"leftToRight", Slider::Direction::LeftToRight},
                                                      {"rightToLeft", Slider::Direction::RightToLeft},
                                                      {"bottomToTop", Slider::Direction::BottomToTop},
                                                      {"topToBottom", Slider::Direction::TopToBottom}},
                                                     Slider::Direction::LeftToRight);
            s->SetInteractable(w.Bool("interactable", true));
            float v = w.Float("value", lo, hi, lo);
            Later<RectTransform>(w, "fill", objectPath, [s](RectTransform* r) { s->fillRect = r; });
            Later<RectTransform>(w, "handle", objectPath, [s](RectTransform* r) { s->handleRect = r; });
            // Queued after fill and handle, so both rectangles are in place when the value is set.
            // No listener is told, as this is the starting state and not a change.
            deferred_.push_back({{objectPath, nodePath_}, [s, v] { s->SetValueWithoutNotify(v); }});
        } else if (kind == "dropdown") {
            auto* d = go.AddComponent<Dropdown>();
            for (const JsonNode& o : w.ArrayOrEmpty("options", 200)) d->options.push_back({o.AsString(), {}});
            d->itemHeight = w.Float("itemHeight", 1, 2000, 80);
            if (w.Has("list")) {
                JsonNode l = w.ObjectOrEmpty("list");
                Dropdown::ListStyle& st = d->listStyle;
                st.sprite = l.String("sprite", "");
                st.color = Col(l, "color", st.color);
                st.padding = l.Float("padding", 0, 500, 0);
                st.itemSprite = l.String("itemSprite", "");
                st.itemColor = Col(l, "itemColor", st.itemColor);
                // Falls back to the item colour just read, so a list that sets only "itemColor"
                // shows the selected item in that colour too. The line above must therefore stay
                // first.
                st.selectedColor = Col(l, "selectedColor", st.itemColor);
                // Records that the key was present, which the colour alone cannot tell when it
                // equals the default.
                st.textColorSet = l.Has("textColor");
                st.textColor = Col(l, "textColor", st.textColor);
                st.shade = Col(l, "shade", st.shade);
            }
            // Three options allow 0 to 2. With no options the max keeps the upper limit at 0
            // instead of -1, so the default 0 still passes.
            int v = w.Int("value", 0, std::max(0, static_cast<int>(d->options.size()) - 1), 0);
            // With a caption, the value waits until captionText is linked; without one, nothing is
            // queued and the line after sets it at once. Exactly one of the two runs.
            Later<Text>(w, "caption", objectPath, [d, v](Text* t) {
                d->captionText = t;
                d->SetValueWithoutNotify(v);
            });
            if (!w.Has("caption")) d->SetValueWithoutNotify(v);
        } else if (kind == "textField") {
            auto* f = go.AddComponent<InputField>();
            f->characterLimit = w.Int("characterLimit", 0, 100000, 0);
            std::string text = w.String("text", "");
            // Same pattern as the dropdown: the starting text is set once the label is linked, or
            // right away if none is named. The character limit is already in place by then.
            Later<Text>(w, "textComponent", objectPath, [f, text](Text* t) {
                f->textComponent = t;
                f->SetTextWithoutNotify(text);
            });
            Later<Graphic>(w, "placeholder", objectPath, [f](Graphic* g) { f->placeholder = g; });
            if (!w.Has("textComponent")) f->SetTextWithoutNotify(text);
        } else if (kind == "fadeGroup") {
            auto* g = go.AddComponent<CanvasGroup>();
            g->alpha = w.Float("alpha", 0, 1, 1);
            g->interactable = w.Bool("interactable", true);
            g->blocksRaycasts = w.Bool("blocksRaycasts", true);
            g->ignoreParentGroups = w.Bool("ignoreParentGroups", false);
        } else if (kind == "mask") {
            // Reads no fields, but the value must still be an object, so a mask is written as
            // "mask": {}.
            go.AddComponent<RectMask2D>();
        } else if (kind == "listView") {
            auto* l = go.AddComponent<LoopListView>();
            l->itemSpacing = w.Float("itemSpacing", 0, kBig, 0);
            l->snapEnabled = w.Bool("snap", false);
            l->userScrollEnabled = w.Bool("scroll", true);
            // Cells are looked up under the template names that RegisterAll uses, so a list built
            // before its cell layouts are registered fails here.
            for (const JsonNode& cell : w.ArrayOrEmpty("cells", 20)) {
                std::string name = cell.AsString();
                if (!Resources::HasTemplate("Prefabs/UI/" + name))
                    cell.Fail("no cell layout \"" + name + "\" (no template Prefabs/UI/" + name + ")");
                l->AddItemTemplateFromResource(name, "Prefabs/UI/" + name);
            }
        } else if (kind == "particles") {
            auto* p = go.AddComponent<ParticleEmitter>();
            // Where the emitter's own value is passed as the fallback, a missing key leaves the
            // component's default alone. Gravity, loop, playOnAwake, additive and shape take their
            // defaults from here instead.
            p->rateOverTime = w.Float("rate", 0, 10000, p->rateOverTime);
            p->maxParticles = w.Int("maxParticles", 1, 10000, p->maxParticles);
            p->startLifetime = w.Float("lifetime", 0.01f, 100, p->startLifetime);
            p->startSpeed = w.Float("speed", 0, 10000, p->startSpeed);
            p->startSize = w.Float("size", 0, 10000, p->startSize);
            p->startColor = Col(w, "color", p->startColor);
            p->endColor = Col(w, "endColor", p->endColor);
            p->gravityModifier = w.Float("gravity", -100, 100, 0);
            p->duration = w.Float("duration", 0.01f, 1000, p->duration);
            p->loop = w.Bool("loop", true);
            p->playOnAwake = w.Bool("playOnAwake", true);
            p->additive = w.Bool("additive", false);
            p->shape = w.Enum<EmitterShape>("shape",
                                            {{"point", EmitterShape::Point},
                                             {"sphere", EmitterShape::Sphere},
                                             {"cone", EmitterShape::Cone},
                                             {"box", EmitterShape::Box}},
                                            EmitterShape::Cone);
        } else if (kind == "displaySlot") {
            auto* d = go.AddComponent<DisplaySlot>();
            d->textureSize = w.Vec2("textureSize", 16, 2048, d->textureSize);
            d->layer = w.Int("layer", 0, 31, d->layer);
            d->background = Col(w, "background", d->background);
            d->stagePosition = w.Vec3("stage", -kBig, kBig, d->stagePosition);
            // "camera" is optional: an empty object makes the three reads below return the slot's
            // own values.
            JsonNode cam = w.ObjectOrEmpty("camera");
            d->cameraOffset = cam.Vec3("position", -1000, 1000, d->cameraOffset);
            d->lookAt = cam.Vec3("lookAt", -1000, 1000, d->lookAt);
            d->fieldOfView = cam.Float("fieldOfView", 1, 179, d->fieldOfView);
            // Two points closer than 0.001 give no usable viewing direction. The check uses the
            // final values, so it also catches one given point that falls on the default of the
            // other.
            if (Distance(d->cameraOffset, d->lookAt) < 1e-3f)
                cam.Fail("lookAt", "is where the camera stands");
            d->Apply();  // it may have made its stage as it was added, before these values
        }
    }

    // Accepts "component" as a plain type name or as an object with "type" and further fields. A
    // JsonError thrown by the factory is reported against the root.
    void Attach(const JsonNode& c) {
        try {
            std::string type = c.IsString() ? c.AsString() : c.String("type");
            auto it = Factories().find(type);
            if (it == Factories().end()) {
                std::string known;
                for (auto& [k, f] : Factories()) known += (known.empty() ? "" : ", ") + k;
                (c.IsString() ? c : c.Field("type"))
                    .Fail("no panel component \"" + type + "\"" +
                          (known.empty() ? "" : " (known: " + known + ")"));
            }
            // The short form gets an empty object, so a factory can read its fields the same way
            // in both cases. In the long form it also sees the "type" key.
            JsonNode fields = c.IsString() ? JsonDocument::Parse("{}", file_).Root() : c;
            it->second(root_, fields);
        } catch (const JsonError& e) {
            Rethrow(e, "", "");
        }
    }

    static std::string KindList() {
        std::string s;
        for (auto& k : Layout::WidgetKinds()) s += (s.empty() ? "" : ", ") + k;
        return s;
    }

    std::string file_;
    GameObject& root_;
    // JSON path of the node being read, used to shorten field names in errors; object paths are
    // made of names and are passed as arguments.
    std::string nodePath_;
    // Steps that need the finished tree, each with the object path and JSON path to blame if it
    // fails.
    std::vector<Deferred> deferred_;
};

template <>
const char* Builder::Kind<Graphic>() {
    return "image or label";
}
template <>
const char* Builder::Kind<Text>() {
    return "label";
}
template <>
const char* Builder::Kind<RectTransform>() {
    return "rect transform";
}

}  // namespace

const std::vector<std::string>& Layout::WidgetKinds() {
    // The order here is the order in which Node adds a node's widgets, and the order of the list
    // in its error message.
    static const std::vector<std::string> k = {"image",    "label",     "button",     "slider",
                                               "dropdown", "textField", "fadeGroup",  "mask",
                                               "listView", "particles", "displaySlot"};
    return k;
}

namespace {

// Makes text that does not parse fail with the same exception type as a bad node. No object exists
// yet, so the position in the text takes the place of the object path.
JsonDocument ParseLayout(const std::string& text, const std::string& file) {
    try {
        return JsonDocument::Parse(text, file);
    } catch (const JsonError& e) {
        throw LayoutError(file, e.field(), e.problem());  // a syntax error: the line and column
    }
}

// The name has neither folder nor extension: "Shop" reads "ui/Shop.json", and that path is also
// the file name shown in errors.
JsonDocument ReadLayout(const std::string& name) {
    const std::string file = "ui/" + name + ".json";
    auto text = Resources::LoadText(file);
    if (!text) throw LayoutError(file, name, "no such file in the assets folder");
    return ParseLayout(*text, file);
}

// One layout file as its template builds it: read and parsed at the first object made from it,
// and every later object is built from that parsed form (a list makes dozens of cells from one
// file). A file that does not read or parse keeps its error.
class ParsedLayout {
public:
    explicit ParsedLayout(std::string name) : name_(std::move(name)) {}
    void Build(GameObject& root) {
        // After the first call either doc_ or error_ is set, so the file is not read again and a
        // later edit to it has no effect on this template.
        if (!doc_ && !error_) {
            try {
                doc_ = ReadLayout(name_);
            } catch (const LayoutError& e) {
                error_ = e;
            }
        }
        // Only errors from reading and parsing are kept. One found by the Builder below is not
        // stored, but comes up again on the next build from the same document.
        if (error_) throw *error_;
        // A new Builder for each object, because the queued steps and the current path belong to a
        // single build; only the parsed document is shared.
        Builder(doc_->Root().file(), root).Run(doc_->Root());
    }

private:
    std::string name_;
    std::optional<JsonDocument> doc_;
    std::optional<LayoutError> error_;
};

}  // namespace

void Layout::Build(const std::string& text, const std::string& file, GameObject& root) {
    // The temporary document lives until the end of this statement, and so through the whole of
    // Run.
    Builder(file, root).Run(ParseLayout(text, file).Root());
}

// Reads and parses the file again on each call, unlike the templates, so it picks up a changed
// file.
void Layout::BuildFile(const std::string& name, GameObject& root) {
    JsonDocument doc = ReadLayout(name);
    Builder(doc.Root().file(), root).Run(doc.Root());
}

// Only names are collected here; a file's contents are first read when its template builds an
// object, so a broken layout is still registered. Subfolders are not searched.
std::vector<std::string> Layout::RegisterAll() {
    std::vector<std::string> names;
    std::error_code ec;
    std::filesystem::path dir = Paths::AssetsPath() + "/ui";
    // The error_code forms keep the loop from throwing on file system errors: a missing folder
    // gives an empty list, and a failed step ends the loop with the names found so far.
    for (auto it = std::filesystem::directory_iterator(dir, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (it->path().extension() != ".json" || !it->is_regular_file(ec)) continue;
        std::string name = it->path().stem().string();
        names.push_back(name);
        // Shared ownership lets copies of the template function use one ParsedLayout, and so one
        // parse. "Shop.json" becomes the template "Prefabs/UI/Shop".
        auto parsed = std::make_shared<ParsedLayout>(name);
        Resources::RegisterTemplate("Prefabs/UI/" + name,
                                    [parsed](GameObject& root) { parsed->Build(root); });
    }
    // Directory order is unspecified, so sorting makes the result the same from run to run.
    std::sort(names.begin(), names.end());
    return names;
}

void Layout::RegisterComponent(const std::string& type, Factory factory) {
    // Registering a type again replaces its earlier factory.
    Factories()[type] = std::move(factory);
}
bool Layout::HasComponent(const std::string& type) { return Factories().count(type) != 0; }
// Replaces the earlier lookup. Labels store the text they got while being built, so a new lookup
// does not by itself change those that exist.
void Layout::SetTextLookup(TextLookup lookup) { Lookup() = std::move(lookup); }

}  // namespace platform
