#include "app/CheckAssets.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "content/AnimalTemplate.h"
#include "content/Content.h"
#include "content/LevelDresser.h"
#include "content/LevelNavMesh.h"
#include "content/LevelSceneData.h"
#include "content/LevelScenes.h"
#include "content/WeaponTemplates.h"
#include "data/ConfigManager.h"
#include "data/DataLoadError.h"
#include "data/DataManager.h"
#include "data/DataTable.h"
#include "data/MyData.h"
#include "platform/anim/AnimatorController.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"
#include "platform/io/Echo.h"
#include "platform/io/Paths.h"
#include "platform/log/Log.h"
#include "platform/model/Model.h"
#include "platform/render/FontFile.h"
#include "platform/render/SpriteAtlas.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Layout.h"
#include "services/AudioType.h"

namespace app {

using namespace platform;

namespace {

// A log line as a problem: from the file name on when it names one ("X(Clone): ui/A.json: B: c"
// becomes "ui/A.json: B: c"), else prefixed with what was being loaded.
std::string Problem(const std::string& line, const std::string& context) {
    size_t j = line.find(".json: ");
    if (j == std::string::npos) j = line.find(".csv: ");
    if (j != std::string::npos) {
        size_t start = line.rfind(' ', j);
        return line.substr(start == std::string::npos ? 0 : start + 1);
    }
    // A table names itself without an extension ("Datas/WeaponData: row 3, ...").
    if (size_t t = line.find(" Datas/"); t != std::string::npos) return line.substr(t + 1);
    size_t colon = line.find(": ");
    if (colon != std::string::npos && line.substr(0, colon).find('/') != std::string::npos) return line;
    return context + ": " + line;
}

struct Checker {
    std::vector<std::string> problems;
    LogCapture log;

    // Runs `fn`; an exception and every error line it logs are problems of `context`.
    template <class Fn>
    void Run(const std::string& context, Fn fn) {
        log.Clear();
        try {
            fn();
        } catch (const std::exception& e) {
            Add(Problem(e.what(), context));
        }
        for (const LogLine& l : log.Lines())
            if (l.level == LogLevel::Error) Add(Problem(l.text, context));
        log.Clear();
    }
    void Add(const std::string& p) {
        // The positional and the header-driven readers see the same table file, and a broken
        // model is met by its template (which names it) before the folder scan: say it once.
        for (const std::string& q : problems)
            if (q.compare(0, p.size(), p) == 0) return;
        problems.push_back(p);
    }
};

std::vector<std::string> FilesIn(const std::string& folder, const std::string& ext) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(Paths::AssetsPath() + "/" + folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        if (it->path().extension() == ext) out.push_back(folder + "/" + it->path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

int CheckAssets(std::ostream& out) {
    Checker c;
    Log::SetConsole(false);  // the problems are the output; the log file still gets everything
    c.Run("content", [] {
        content::RegisterContent();
        // The game reads a model when it first shows it; the check reads them all now.
        content::LoadSpeciesModels();
        content::LoadWeaponModels();
    });

    int tables = 0;
    c.Run("Datas", [&] {
        game::MyData::Reset();
        game::MyData::InitMyData();  // EnemyData, ScendData, WeaponData by position
    });
    // The level list goes on past the table's rows by generating each level from the one 30
    // places before it.
    const int levelRows = game::MyData::SceneDataMaxID();
    if (levelRows > 0 && levelRows < 30)
        c.Add("Datas/ScendData: the table has " + std::to_string(levelRows) +
              " levels; at least 30 are needed to generate the levels after them");
    using game::DataManager;
    // Each header-driven table on its own, so every broken one is named. Labels with a text id are
    // checked against the texts table alone: one broken table does not make every id look unknown.
    auto texts = std::make_shared<std::vector<game::LanguageData>>();
    auto each = [&](const char* name, auto list) {
        c.Run(name, [&] { DataManager::CreateData(list); });
        ++tables;
    };
    each("Datas/TrophyData", std::vector<game::TrophyData>{});
    each("Datas/WeaponData", std::vector<game::WeaponData>{});
    each("Datas/ScendData", std::vector<game::ScendData>{});
    each("Datas/EnemyData", std::vector<game::EnemyData>{});
    c.Run("Datas/LanguageData", [&] {
        const game::DataTable table = DataManager::LoadData("LanguageData");
        DataManager::CreateData(table, *texts);
        // A row cut short lacks translations: each language column must be there.
        for (const auto& row : table.rows())
            if (row.fields.size() < table.header().size())
                Log::Error("Datas/LanguageData: row " + std::to_string(row.line) + ": " +
                           std::to_string(row.fields.size()) + " of the " +
                           std::to_string(table.header().size()) + " columns (is the table cut short?)");
    });
    ++tables;
    // Text ids the layouts name that the texts table lacks: said per layout, and once for the
    // table, which is the file to mend when many are missing at once.
    auto missingTexts = std::make_shared<std::set<int>>();
    Layout::SetTextLookup([texts, missingTexts](int id) -> std::optional<std::string> {
        for (const auto& t : *texts)
            if (t.Id == std::to_string(id)) return t.English;
        missingTexts->insert(id);
        return std::nullopt;
    });
    c.Run(game::ConfigManager::kFileName, [] {
        game::ConfigManager::ResetInstance();
        game::ConfigManager::getInstance();
    });

    auto scenes = FilesIn("scenes", ".json");
    for (const std::string& f : scenes)
        c.Run(f, [&] {
            auto text = Resources::LoadText(f);
            if (!text) throw std::runtime_error("cannot be read");
            const auto data = content::LevelSceneData::Parse(*text, f);
            // Its walkable mesh must be baked from this very ground, or each load bakes it again.
            const std::string name = std::filesystem::path(f).stem().string();
            std::string why;
            if (content::CheckLevelNavFile(name, content::LevelNavInput(data, data.MakeHeightfield()),
                                           &why) != content::NavFileState::Current)
                throw std::runtime_error("scenes/" + name + ".nav: " + why +
                                         " (rebake with build/bake_navmesh)");
        });
    // Every scene a level can load: levels take the six scenes in turn.
    for (int level = 1; level <= std::min(levelRows, 6); ++level) {
        const std::string f = "scenes/" + content::LevelSceneName(level) + ".json";
        if (std::find(scenes.begin(), scenes.end(), f) == scenes.end())
            c.Add(f + ": missing (levels " + std::to_string(level) + ", " + std::to_string(level + 6) + ", " +
                  std::to_string(level + 12) + ", ... load it)");
    }
    auto animators = FilesIn("animators", ".json");
    for (const std::string& f : animators)
        c.Run(f, [&] {
            auto text = Resources::LoadText(f);
            if (!text) throw std::runtime_error("cannot be read");
            AnimatorController::Parse(*text, f);
        });

    // Every model file, animals, nature and weapons alike (the species' clips are checked as they
    // register, and each weapon's model file as its template registers).
    std::vector<std::string> models;
    for (const char* folder : {"models/animals", "models/nature", "models/weapons"})
        for (const std::string& f : FilesIn(folder, ".glb")) models.push_back(f);
    for (const std::string& f : models) c.Run(f, [&] { Model::Load(f); });

    c.Run("render/trees.json", [] { content::LevelDresser::CheckTreeModels(); });

    int fonts = 0;
    for (const char* f : FontFile::kFiles)
        c.Run(f, [&] {
            std::string why;
            if (!FontFile::Readable(Paths::AssetsPath() + "/" + f, &why)) throw std::runtime_error(why);
            ++fonts;
        });

    // Every sound clip the game plays, read and decoded.
    int clips = 0;
    for (int v = 0; v < game::kAudioTypeCount; ++v) {
        const std::string path = "Audio/" + std::string(game::AudioTypeName(static_cast<game::AudioType>(v)));
        c.Run(path, [&] {
            auto clip = Audio::LoadClip(path);
            if (!clip) throw std::runtime_error("the sound clip does not load");
            if (clip->pcm().empty()) throw std::runtime_error("the sound clip holds no sound");
            ++clips;
        });
    }
    Audio::ClearClipCache();

    SpriteAtlas& atlas = SpriteAtlas::Current();
    c.Run("sprites", [&] {
        for (const std::string& p : atlas.problems()) Log::Error(p);
        atlas.Build();
        for (const std::string& n : atlas.Names())
            if (atlas.Find(n)->page < 0) Log::Error("sprites/" + n + ".png: does not decode");
    });

    // Every template and layout, built as the game builds them (layouts' panels bind their
    // children as they wake), then taken down again.
    auto paths = Resources::TemplatePaths();
    std::sort(paths.begin(), paths.end());
    int layouts = 0;
    // They are built in the persistent scene, where the game keeps its panels: a panel that loads
    // a level scene as it wakes (the level page does) must not take itself down with the old one.
    GameObject* holder = GameObject::CreateIn(SceneManager::PersistentScene(), "Checked Templates");
    for (const std::string& p : paths) {
        if (p.rfind("Prefabs/UI/", 0) == 0) ++layouts;
        c.Run(p, [&] {
            GameObject* go = Resources::Instantiate(p, &holder->transform());
            if (go) DestroyImmediate(go);
        });
    }
    Engine::Instance().Reset();
    if (!missingTexts->empty()) {
        std::string ids;
        int shown = 0;
        for (int id : *missingTexts)
            if (shown++ < 8) ids += (ids.empty() ? "" : ", ") + std::to_string(id);
        if (missingTexts->size() > 8) ids += ", ...";
        c.Add("Datas/LanguageData: no row for " + std::to_string(missingTexts->size()) +
              " text ids the layouts use (" + ids + "); is the table cut short?");
    }

    if (!c.problems.empty()) {
        for (const std::string& p : c.problems) out << OneLine(p) << "\n";
        return 2;
    }
    out << "assets ok: " << tables << " tables, " << scenes.size() << " scenes, " << animators.size()
        << " animators, " << models.size() << " models, " << atlas.Names().size() << " sprites, " << fonts
        << " fonts, " << clips << " sound clips, " << paths.size() - layouts << " templates, " << layouts
        << " layouts\n";
    return 0;
}

}  // namespace app
