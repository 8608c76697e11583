#include "data/MyData.h"

#include <algorithm>

#include "data/DataLoadError.h"
#include "data/ReadCSV.h"
#include "data/TableBounds.h"
#include "data/TableText.h"
#include "data/TextParse.h"
#include "platform/log/GameError.h"
#include "platform/log/Log.h"

namespace game {

namespace {

constexpr int kBlock = 30;  // generated levels come in blocks of 30, each from the level 30 earlier

// Reads the fields of one table line by position, naming file, line and column on failure.
class PositionalRow {
public:
    PositionalRow(const std::string& file, const std::vector<std::string>& header, const ReadCSV::Line& line,
                  const std::vector<std::string_view>& columns)
        : file_(file), header_(header), line_(line), columns_(columns) {
        if (line.fields.size() < columns.size()) {
            int missing = static_cast<int>(line.fields.size());
            Fail(missing, "the row has " + std::to_string(missing) + " fields, " +
                              std::to_string(columns.size()) + " are needed");
        }
    }

    const std::string& Str(int c) const { return line_.fields[c]; }

    int Int(int c) const {
        if (auto v = TextParse::Int(Str(c))) return *v;
        Fail(c, TextParse::Refused(Str(c), "a whole number"));
    }
    int Int(int c, IntBound bound) const {
        const int v = Int(c);
        if (!bound.Holds(v)) Fail(c, TableBounds::Refused(std::string(TextParse::Trim(Str(c))), bound));
        return v;
    }

    float Float(int c) const {
        if (auto v = TextParse::Float(Str(c))) return *v;
        Fail(c, TextParse::Refused(Str(c), "a number"));
    }
    float Float(int c, FloatBound bound) const {
        const float v = Float(c);
        if (!bound.Holds(v)) Fail(c, TableBounds::Refused(std::string(TextParse::Trim(Str(c))), bound));
        return v;
    }

    bool Flag(int c) const { return Int(c) == 1; }

    std::vector<MyEnemyData::Food> Foods(int c) const {
        std::vector<MyEnemyData::Food> foods;
        for (const std::string& name : ReadCSV::SplitFields(Str(c), '|')) {
            auto food = MyEnemyData::FoodFromName(TextParse::Trim(name));
            if (!food) Fail(c, TextParse::Refused(name, "a food (can_fish, can_vegetables, can_mutton)"));
            foods.push_back(*food);
        }
        return foods;
    }

    [[noreturn]] void Fail(int c, const std::string& problem) const {
        // The file's own header text helps whoever edits the table; fall back to the field name.
        std::string name = c < static_cast<int>(header_.size()) && !header_[c].empty()
                               ? header_[c]
                               : (c < static_cast<int>(columns_.size()) ? std::string(columns_[c]) : "");
        throw DataLoadError(file_, line_.number, c + 1, name, problem);
    }

private:
    const std::string& file_;
    const std::vector<std::string>& header_;
    const ReadCSV::Line& line_;
    const std::vector<std::string_view>& columns_;
};

// Splits a table and hands every line after the header to `make`.
template <class Record, class Make>
std::vector<Record> ParseRows(std::string_view text, const std::string& file,
                              const std::vector<std::string_view>& columns, Make make) {
    std::vector<ReadCSV::Line> lines = ReadCSV::ReadLines(text);
    // An empty file is a lost or truncated table, not a table of no rows.
    if (lines.empty()) throw DataLoadError(file, 0, 0, "", "the table is empty (no header row)");
    std::vector<Record> records;
    records.reserve(lines.size() - 1);
    const std::vector<std::string>& header = lines[0].fields;
    for (size_t r = 1; r < lines.size(); ++r)
        records.push_back(make(PositionalRow(file, header, lines[r], columns)));
    return records;
}

const std::vector<std::string_view> kEnemyColumns = {
    "id",   "atk",      "name",        "chineseName", "fleeRatio", "attackRatio", "maxHp",
    "bird", "describe", "englishName", "money",       "big",       "foods",       "baseScale"};
const std::vector<std::string_view> kSceneColumns = {
    "id", "atkMax", "count", "atkRatio", "dir", "TrophyLevel", "Scene", "pointIndex", "scorepercent"};
const std::vector<std::string_view> kWeaponColumns = {"id",    "name", "bulletCount",     "power",
                                                      "money", "Type", "influenceLength", "prefab_name"};

}  // namespace

std::vector<MyEnemyData> MyData::ParseEnemyTable(std::string_view text, const std::string& file) {
    return ParseRows<MyEnemyData>(text, file, kEnemyColumns, [](const PositionalRow& row) {
        MyEnemyData d;
        d.id = row.Int(0, TableBounds::kEnemyId);
        d.atk = row.Int(1, TableBounds::kAtk);
        d.name = row.Str(2);
        d.chineseName = row.Str(3);
        d.fleeRatio = row.Int(4);
        d.attackRatio = row.Int(5);
        d.maxHp = row.Int(6);
        d.bird = row.Flag(7);
        d.describe = row.Str(8);
        d.englishName = row.Str(9);
        d.money = row.Int(10, TableBounds::kEnemyMoney);
        d.big = row.Flag(11);
        d.foods = row.Foods(12);
        d.baseScale = row.Float(13, TableBounds::kBaseScale);
        return d;
    });
}

std::vector<MySceneData> MyData::ParseSceneTable(std::string_view text, const std::string& file) {
    return ParseRows<MySceneData>(text, file, kSceneColumns, [](const PositionalRow& row) {
        MySceneData d;
        d.id = row.Int(0);
        d.atkMax = row.Int(1, TableBounds::kAtkMax);
        d.count = row.Int(2, TableBounds::kCount);
        d.atkRatio = row.Int(3, TableBounds::kAtkRatio);
        d.dir = row.Float(4, TableBounds::kDir);
        d.TrophyLevel = row.Int(5);
        d.Scene = row.Int(6);
        d.pointIndex = row.Int(7);
        d.scorepercent = row.Float(8, TableBounds::kScorePercent);
        d.RateLevel = 5;
        return d;
    });
}

std::vector<MyWeaponData> MyData::ParseWeaponTable(std::string_view text, const std::string& file) {
    return ParseRows<MyWeaponData>(text, file, kWeaponColumns, [](const PositionalRow& row) {
        MyWeaponData d;
        d.id = row.Int(0);
        d.name = row.Str(1);
        d.bulletCount = row.Int(2, TableBounds::kBullets);
        d.power = row.Float(3);
        d.money = row.Int(4);
        d.Type = row.Str(5);
        d.influenceLength = row.Float(6, TableBounds::kInfluenceLength);
        d.prefab_name = row.Str(7);
        return d;
    });
}

void MyData::InitMyData() {
    if (loaded_) return;
    const std::string enemyFile = "Datas/EnemyData", sceneFile = "Datas/ScendData",
                      weaponFile = "Datas/WeaponData";
    auto enemies = ParseEnemyTable(TableText::Load(enemyFile), enemyFile);
    auto scenes = ParseSceneTable(TableText::Load(sceneFile), sceneFile);
    auto weapons = ParseWeaponTable(TableText::Load(weaponFile), weaponFile);
    // Without a single level nothing can be shown or generated.
    if (scenes.empty()) throw DataLoadError(sceneFile, 0, 0, "", "the table holds no levels");
    myenemydatas = std::move(enemies);
    myscenedatas.assign(std::make_move_iterator(scenes.begin()), std::make_move_iterator(scenes.end()));
    myweapondatas = std::move(weapons);
    loaded_ = true;
}

void MyData::Reset() {
    myenemydatas.clear();
    myscenedatas.clear();
    myweapondatas.clear();
    loaded_ = false;
}

const MyEnemyData* MyData::GetEnemyDataByID(int id) {
    for (const MyEnemyData& d : myenemydatas)
        if (d.id == id) return &d;
    return nullptr;
}

int MyData::EnemyMaxID() {
    int maxId = 0;
    for (const MyEnemyData& d : myenemydatas) maxId = std::max(maxId, d.id);
    return maxId;
}

MySceneData& MyData::GetSceneDataByID(int id) {
    if (id == 0) throw platform::GameError("id is 0");
    // A negative level would index before the list; refuse it instead.
    if (id < 0) throw platform::GameError("level id " + std::to_string(id) + " is below 1");
    // Each level asked for beyond the list is generated and kept: bound how far that goes.
    if (id > TableBounds::kMaxLevel)
        throw platform::GameError("level id " + std::to_string(id) + " is above the last level, " +
                                  std::to_string(TableBounds::kMaxLevel));
    while (SceneDataMaxID() < id) AppendGeneratedLevels();
    return myscenedatas[id - 1];
}

double MyData::ExpectedAnimalMoney(int atkMax, int count) {
    int eligible = 0;
    double ground = 0;
    for (const MyEnemyData& e : myenemydatas) {
        if (e.atk > atkMax) continue;
        ++eligible;
        if (!e.bird) ground += e.money;
    }
    return eligible ? static_cast<double>(count) * ground / eligible : 0.0;
}

namespace {
constexpr float kGeneratedDirCap = 60.0f;  // metres: the furthest a generated level spawns
}  // namespace

void MyData::AppendGeneratedLevels() {
    const int n = SceneDataMaxID();
    // Each new level derives from the one 30 places earlier, so the table must hold 30 to start.
    if (n < kBlock)
        throw platform::GameError("the level table has " + std::to_string(n) +
                                  " levels; at least 30 are needed to generate more");
    platform::Log::Info(std::to_string(n) + "qqqqqqqqq");
    for (int i = 0; i < kBlock; ++i) {
        const MySceneData source = GetSceneDataByID(n + i - 29);
        MySceneData d;
        d.id = n + i + 1;
        // Generated rows stay inside the bounds the table rows were read with.
        d.atkMax = std::min(source.atkMax + 10, TableBounds::kAtkMax.hi);
        d.atkRatio = std::min(source.atkRatio + 3, 100);
        d.count = std::min(source.count + 1, 15);
        // Past 60 m the start rifle's shots mostly miss; nearer than that a charge leaves time for
        // a second shot. A source row beyond the cap (a table may hold one) is pulled back to it.
        d.dir = std::min(source.dir + 5.0f, kGeneratedDirCap);
        d.pointIndex = source.pointIndex;
        d.Scene = source.Scene;
        d.RateLevel = 10;
        d.TrophyLevel = 0;
        // The pass score keeps the scale of the level it derives from: more and stronger animals
        // put more money on the field, but the magazine that has to bring it in stays the same.
        const double before = ExpectedAnimalMoney(source.atkMax, source.count);
        const double after = ExpectedAnimalMoney(d.atkMax, d.count);
        // It never asks for less than kGeneratedPassAnimals animals' worth, nor for more than the field.
        if (after > 0) {
            const double kept = source.scorepercent * before / after;
            const double least = std::min(kGeneratedPassAnimals / d.count, 1.0);
            d.scorepercent = static_cast<float>(std::clamp(std::max(kept, least), 0.01, 10.0));
        } else {
            d.scorepercent = source.scorepercent;
        }
        myscenedatas.push_back(d);
    }
}

int MyData::WeaponMaxID() {
    int maxId = 0;
    for (const MyWeaponData& d : myweapondatas) maxId = std::max(maxId, d.id);
    return maxId;
}

const MyWeaponData* MyData::GetMyWeaponDataByID(int id) {
    for (const MyWeaponData& d : myweapondatas)
        if (d.id == id) return &d;
    return nullptr;
}

}  // namespace game
