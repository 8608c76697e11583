/*
 * Pins the mapping between sound type values and their names in both directions. The values run
 * without gaps from 0 to 101, and names are matched exactly, because other code builds them from
 * text at run time.
 */
#include <gtest/gtest.h>

#include <set>

#include "services/AudioType.h"

using game::AudioType;
using game::AudioTypeName;
using game::ParseAudioType;

TEST(AudioTypeNames, EveryValueRoundTripsAndNamesAreUnique) {
    std::set<std::string_view> seen;
    for (int v = 0; v < game::kAudioTypeCount; ++v) {
        auto type = static_cast<AudioType>(v);
        std::string_view name = AudioTypeName(type);
        EXPECT_FALSE(name.empty()) << v;
        // insert reports false for a name already seen, which catches two values sharing one name.
        EXPECT_TRUE(seen.insert(name).second) << name;
        EXPECT_EQ(ParseAudioType(name), type) << name;
    }
    EXPECT_EQ(game::kAudioTypeCount, 102);
}

// Spot checks at fixed numbers: inserting or reordering a value would shift those after it, which
// the round trip above cannot notice.
TEST(AudioTypeNames, ValuesSitWhereTheSoundsExpectThem) {
    const std::pair<int, std::string_view> cases[] = {
        {0, "水果破碎"},        {5, "手枪开火"},       {11, "子弹击中铁板"},  {12, "主界面BGM"},
        {14, "切换"},           {15, "VO_1"},          {24, "VO_10"},         {25, "VO_g1"},
        {29, "VO_g5"},          {30, "FINISH"},        {35, "按钮点击"},      {40, "RotatePrize"},
        {41, "Pistol01"},       {45, "Pistol02_瞄准"}, {50, "SMG01"},         {58, "ShotGun01"},
        {60, "ShotGun01_上膛"}, {73, "SR01"},          {93, "SR07_上膛"},     {94, "名次"},
        {97, "GlassBroken"},    {99, "危险"},          {101, "can_on_floor"},
    };
    for (auto [value, name] : cases) {
        EXPECT_EQ(AudioTypeName(static_cast<AudioType>(value)), name) << value;
        EXPECT_EQ(ParseAudioType(name), static_cast<AudioType>(value)) << name;
    }
    EXPECT_EQ(AudioType::按钮点击, static_cast<AudioType>(35));
    // Weapon sounds are looked up from the weapon's name plus a suffix.
    EXPECT_EQ(ParseAudioType(std::string("SR03") + "_换弹"), AudioType::SR03_换弹);
}

TEST(AudioTypeNames, UnknownNamesAndValuesYieldNothing) {
    // Near misses: wrong case, numbers just outside a series, a trailing space, a suffix that
    // weapon lacks, and a number given as text.
    for (std::string_view bad :
         {"", "pistol01", "VO_11", "VO_0", "SR07_上膛 ", "Pistol01_瞄准", "SR08", "102"})
        EXPECT_FALSE(ParseAudioType(bad).has_value()) << bad;
    // 102 is one past the last value, 101.
    EXPECT_EQ(AudioTypeName(static_cast<AudioType>(102)), "");
    EXPECT_EQ(AudioTypeName(static_cast<AudioType>(-1)), "");
}
