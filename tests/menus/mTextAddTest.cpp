// Every text a player reads comes from the translated texts table, in all eight languages, and
// follows a language change — the labels the layouts give and the ones the code fills alike.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "support/ScreensFixture.h"

#include "data/DataManager.h"
#include "data/MyData.h"
#include "menus/HookPanel.h"
#include "menus/SettingPanel.h"
#include "menus/mTextAdd.h"
#include "platform/io/Paths.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIDrawList.h"

using namespace game;
using platform::GameObject;
using platform::Text;

namespace {

TEST(mTextAddFormat, PutsEachArgumentInItsPlaceAndLeavesTheRestAsWritten) {
    struct Case {
        const char* pattern;
        std::vector<std::string> args;
        const char* want;
    };
    const Case cases[] = {
        {"My Gun {0}/{1}", {"2", "5"}, "My Gun 2/5"},
        {"第{0}名", {"17"}, "第17名"},
        {"{1} before {0}, {0} again", {"a", "b"}, "b before a, a again"},
        {"{0} and {1}", {"only"}, "only and {1}"},  // a missing argument shows its mark
        {"{} {x} {0", {"v"}, "{} {x} {0"},
        {"{10}", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}, "ten"},
        {"no marks", {"unused"}, "no marks"},
        {"", {}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(mTextAdd::Format(c.pattern, c.args), c.want) << c.pattern;
}

// The shipped table and layouts, read as files.
class ShippedTexts : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Paths::SetAssetsPath(TRAILSCOPE_SOURCE_ASSETS);
        DataManager dm;
        dm.LoadLists();
        for (const LanguageData& d : dm.list_LanguageData) rows[d.Id] = d;
    }
    static std::vector<std::string> Columns(const LanguageData& d) {
        return {d.English, d.Germany, d.Korean, d.Chinese, d.Japanese, d.Arabic, d.Portugal, d.Russian};
    }
    static std::set<std::string> Marks(const std::string& s) {
        std::set<std::string> out;
        static const std::regex mark(R"(\{[0-9]+\})");
        for (auto it = std::sregex_iterator(s.begin(), s.end(), mark); it != std::sregex_iterator(); ++it)
            out.insert(it->str());
        return out;
    }
    std::map<std::string, LanguageData> rows;
};

TEST_F(ShippedTexts, EveryRowHasAllEightLanguagesWithTheSamePlaceholders) {
    ASSERT_FALSE(rows.empty());
    for (const auto& [id, d] : rows) {
        const auto cols = Columns(d);
        const auto marks = Marks(d.English);
        for (size_t c = 0; c < cols.size(); ++c) {
            EXPECT_FALSE(cols[c].empty()) << "text " << id << " column " << c;
            EXPECT_EQ(Marks(cols[c]), marks) << "text " << id << " column " << c << ": " << cols[c];
        }
    }
    // The texts the code asks for by id.
    for (const char* id : {"1043", "1044", "1047", "2022", "2023", "2086", "2087", "2088", "2089"})
        EXPECT_TRUE(rows.count(id)) << id;
    MyData::InitMyData();
    for (int s = 0; s < MyData::EnemyMaxCount(); ++s) {
        const MyEnemyData* e = MyData::GetEnemyDataByID(s);
        ASSERT_TRUE(e);
        auto it = rows.find(std::to_string(3000 + s));
        ASSERT_NE(it, rows.end()) << "no name text for species " << s;
        EXPECT_EQ(it->second.English, e->englishName) << "species " << s;
    }
}

// A layout label shows either a translated text or something no language has to change: digits,
// signs, or one of the few texts below that the code writes over or that are names.
TEST_F(ShippedTexts, NoLayoutLabelShowsAFixedEnglishTextAndEveryTextIdIsInTheTable) {
    const std::set<std::pair<std::string, std::string>> neutral = {
        {"SponsorCard.json", "TRAILSCOPE"},  // the game's name
        {"SettingPanel.json", "English"},    // the language list's caption: each language's own name
        {"BattlePanel.json", "x0"},          // can counts
    };
    std::ostringstream problems;
    int labels = 0;
    std::function<void(const nlohmann::json&, const std::string&, const std::string&)> walk =
        [&](const nlohmann::json& node, const std::string& file, const std::string& path) {
            const std::string here = path + "/" + node.value("name", std::string("?"));
            if (auto l = node.find("label"); l != node.end()) {
                ++labels;
                const std::string text = l->value("text", std::string());
                const bool letters = std::any_of(
                    text.begin(), text.end(), [](unsigned char c) { return std::isalpha(c) || c >= 0x80; });
                if (letters && !neutral.count({file, text}))
                    problems << file << " " << here << ": fixed text \"" << text << "\"\n";
                if (l->contains("textId")) {
                    const std::string id = std::to_string(l->at("textId").get<int>());
                    if (!rows.count(id))
                        problems << file << " " << here << ": textId " << id << " is not in the table\n";
                }
            }
            for (const auto& c : node.value("children", nlohmann::json::array())) walk(c, file, here);
        };
    for (const auto& f : std::filesystem::directory_iterator(std::string(TRAILSCOPE_SOURCE_ASSETS) + "/ui")) {
        if (f.path().extension() != ".json") continue;
        std::ifstream in(f.path());
        walk(nlohmann::json::parse(in), f.path().filename().string(), "");
    }
    EXPECT_GT(labels, 50);
    EXPECT_EQ(problems.str(), "");
}

// A button's caption is written in capitals in every language that has them (English, German,
// Portuguese, Russian), the layouts' and the one the code chooses for the can offer alike. The tab
// bar's and the side's captions under their icons name places, not actions, and keep their case.
TEST_F(ShippedTexts, ButtonCaptionsAreInCapitalsInEveryLanguageWithCase) {
    // A lower-case letter of the Latin (with Latin-1) or Cyrillic alphabets; "x2" is a sign.
    auto lowerIn = [](const std::string& s) -> std::string {
        for (size_t i = 0; i < s.size();) {
            const unsigned char c = s[i];
            const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            char32_t cp = n == 1 ? c : c & (0x7F >> n);
            for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
            const bool multiplier =
                cp == 'x' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1]));
            if (!multiplier && ((cp >= 'a' && cp <= 'z') || (cp >= 0xDF && cp <= 0xFF && cp != 0xF7) ||
                                (cp >= 0x430 && cp <= 0x45F)))
                return s.substr(i, n);
            i += n;
        }
        return "";
    };
    std::set<std::string> ids = {"2030", "2090"};  // the can panel's offer button, by state
    std::function<void(const nlohmann::json&, bool, const std::string&)> walk =
        [&](const nlohmann::json& node, bool inButton, const std::string& path) {
            const std::string here = path + "/" + node.value("name", std::string("?"));
            if (here.find("/DownPanel/Tabs/") != std::string::npos ||
                here.find("/Top/Side/") != std::string::npos)
                return;
            inButton = inButton || node.contains("button");
            if (auto l = node.find("label"); inButton && l != node.end() && l->contains("textId"))
                ids.insert(std::to_string(l->at("textId").get<int>()));
            for (const auto& c : node.value("children", nlohmann::json::array())) walk(c, inButton, here);
        };
    for (const auto& f : std::filesystem::directory_iterator(std::string(TRAILSCOPE_SOURCE_ASSETS) + "/ui")) {
        if (f.path().extension() != ".json") continue;
        std::ifstream in(f.path());
        walk(nlohmann::json::parse(in), false, "");
    }
    EXPECT_GT(ids.size(), 20u);
    std::ostringstream problems;
    for (const std::string& id : ids) {
        auto it = rows.find(id);
        ASSERT_NE(it, rows.end()) << id;
        const LanguageData& d = it->second;
        for (const std::string* t : {&d.English, &d.Germany, &d.Portugal, &d.Russian})
            if (const std::string low = lowerIn(*t); !low.empty())
                problems << id << " \"" << *t << "\" has the small letter " << low << "\n";
    }
    EXPECT_EQ(problems.str(), "");
}

class LanguageSwitch : public ScreensFlow {
protected:
    SettingPanel& settings() {
        return *dynamic_cast<SettingPanel*>(menu().GetPanel(UIPanelType::SettingPanel));
    }
    std::string At(const char* path) {
        platform::Transform* t = menu().transform().Find(path);
        return t ? t->gameObject()->GetComponent<Text>()->text : "<no " + std::string(path) + ">";
    }
};

// Texts the code builds (with numbers in them, or chosen by state) change with the language like
// the layouts' own, and keep their numbers and state.
TEST_F(LanguageSwitch, CodeFilledLabelsFollowTheLanguageAndKeepTheirValues) {
    Frame();
    SaveData::Instance().List_WeaponGot().Add(3);
    const std::string rank = std::to_string(SaveData::Instance().NowRank());
    settings().LeftHandedClick();  // ON
    struct Want {
        int position;
        const char *gun, *rank, *play, *toggle;
    };
    const Want wants[] = {
        {7, "Моё оружие 1/2", "№", "ИГРАТЬ", "ВКЛ"},
        {4, "マイ銃 1/2", "", "プレイ", "オン"},
        {2, "My Gun 1/2", "NO.", "PLAY", "ON"},
    };
    for (const Want& w : wants) {
        settings().LanguageChanged(w.position);
        EXPECT_EQ(stage().text_WeaponCount->text, w.gun) << w.position;
        const std::string shownRank = menu().text_Rank->text;
        EXPECT_NE(shownRank.find(rank), std::string::npos) << shownRank;
        EXPECT_EQ(shownRank.rfind(w.rank, 0), 0u) << shownRank;
        EXPECT_EQ(stage().btn_Play->gameObject()->GetComponentInChildren<Text>(true)->text, w.play);
        EXPECT_EQ(settings().text_LeftHanded->text, w.toggle) << "the switch still says it is on";
    }
    // A change of state after the switch is shown in the current language too.
    settings().LanguageChanged(3);  // German
    stage().SelectWeapon(3);
    EXPECT_EQ(stage().text_WeaponCount->text, "Meine Waffe 2/2");
    settings().LeftHandedClick();
    EXPECT_EQ(settings().text_LeftHanded->text, "AUS");
}

TEST_F(LanguageSwitch, TheGalleryNamesItsAnimalInThePlayersLanguage) {
    Frame();
    auto* hook = dynamic_cast<HookPanel*>(menu().GetPanel(UIPanelType::HookPanel));
    ASSERT_TRUE(hook);
    settings().LanguageChanged(3);  // German
    hook->SetHookItemData(1);
    EXPECT_EQ(hook->Text_Name->text, "Hirsch");
    settings().LanguageChanged(5);  // Korean: the shown animal is renamed, not reset to the layout's
    EXPECT_EQ(hook->Text_Name->text, "사슴");
    hook->SetHookItemData(11);
    EXPECT_EQ(hook->Text_Name->text, "곰");
    settings().LanguageChanged(2);
    EXPECT_EQ(hook->Text_Name->text, "Bear");
}

// The language list opens as one of the game's panels: above everything on the screen (the tab
// bar and its highlight included), inside the screen, on the panels' own sprites, the language in
// use marked; a tap on another language picks it and closes the list.
TEST_F(LanguageSwitch, TheLanguageListIsAPanelAboveEverythingAndInsideTheScreen) {
    for (platform::Vector2 screen : {platform::Vector2{540, 960}, platform::Vector2{360, 640}}) {
        platform::Canvas::SetScreenSize(screen);
        Frame();
        menu().btn_SettingClick();
        Seconds(1.f);
        platform::Dropdown& d = *settings().dropdown_Language;
        Click(d.gameObject());
        ASSERT_TRUE(d.isExpanded());
        Seconds(0.5f);
        GameObject* list = d.list();
        ASSERT_TRUE(list);
        const platform::Rect r = platform::RectTransform::Of(list)->worldRect();
        EXPECT_GE(r.x, 0.f);
        EXPECT_GE(r.y, 0.f) << "the list runs off the bottom at " << screen.x;
        EXPECT_LE(r.x + r.width, screen.x);
        EXPECT_LE(r.y + r.height, screen.y);
        auto* back = list->GetComponent<platform::Image>();
        ASSERT_TRUE(back);
        EXPECT_FALSE(back->sprite.empty()) << "a panel's sprite, not a plain box";
        // Whatever is drawn after the list's first graphic belongs to the list.
        const auto items = platform::UIDrawList::Collect();
        size_t first = items.size();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].graphic->gameObject() == list) first = i;
        ASSERT_LT(first, items.size());
        for (size_t i = first; i < items.size(); ++i) {
            const platform::Transform* t = &items[i].graphic->transform();
            while (t && t->gameObject() != list) t = t->parent();
            EXPECT_TRUE(t) << items[i].graphic->gameObject()->name << " is drawn over the list";
        }
        // The row of the language in use stands out from the others.
        const int now = d.value();
        auto rowColor = [&](int i) {
            return list->transform().GetChild(i)->gameObject()->GetComponent<platform::Image>()->color;
        };
        EXPECT_NE(rowColor(now), rowColor(now == 0 ? 1 : 0));
        // German, picked by a tap on its row.
        Click(list->transform().GetChild(3)->gameObject());
        EXPECT_FALSE(d.isExpanded());
        EXPECT_EQ(d.value(), 3);
        settings().LanguageChanged(2);
        menu().OpenHomePage(2);
        Seconds(0.3f);
    }
}

}  // namespace

namespace {

// Long translated texts wrap at their spaces: a German, Russian, Portuguese or Korean word is
// never cut in two, while Chinese and Japanese (no spaces) still wrap between characters.
TEST(TranslatedTextWrap, WordsStayWholeExceptInChineseAndJapanese) {
    platform::Engine::Instance().Reset();
    GameObject* canvas = GameObject::Create("canvas");
    canvas->AddComponent<platform::RectTransform>();
    GameObject* go = platform::RectTransform::Create("label", &canvas->transform());
    platform::RectTransform::Of(go)->SetSizeDelta({200, 400});
    auto* t = go->AddComponent<Text>();
    t->fontSize = 20;  // the default estimate: 10 units per character, 20 to a line
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"Trailscope für Münzen", {"Trailscope für", "Münzen"}},
        {"Есть видео за монетки", {"Есть видео за", "монетки"}},
        {"Assista agora um vídeo", {"Assista agora um", "vídeo"}},
        {"코인·통조림·부활을 위한 선택형 동영상을", {"코인·통조림·부활을 위한 선택형", "동영상을"}},
        {"观看视频即可一次充满所有奖杯观看视频即可获得",
         {"观看视频即可一次充满所有奖杯观看视频即可", "获得"}},
    };
    for (const Case& c : cases) {
        t->text = c.text;
        EXPECT_EQ(t->Lines(), c.lines) << c.text;
    }
    platform::Engine::Instance().Reset();
}

}  // namespace
