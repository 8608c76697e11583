// The lucky wheel, online income, reward money and the rate prompt.
#include "support/ScreensFixture.h"
#include "platform/os/UrlOpener.h"
#include "platform/ui/Text.h"
#include "services/DeploymentSettings.h"
#include "shop/LucklyPanel.h"
#include "shop/RewardPanels.h"

#include <cmath>
#include <stb/stb_image.h>
#include <vector>

using game::UIPanelType;

namespace {

// Opens the offer panels through the real UI manager and compares the player's money before and
// after each payout. Most tests push a panel, then click one of its buttons or broadcast the event
// that stands for a watched video, and often send the same input twice to prove that it pays once.
// The wheel's prize rule is checked on its own first, as a function of the angle and against the
// pixels of the wheel picture. The store address is checked with no panel open, from the
// deployment settings.
class OffersTest : public ScreensFlow {
protected:
    // Runs a frame before the push and 0.4 s after it, so the panel has started and its opening is
    // over when the test gets it. P must be the class of the panel that t opens, because the cast
    // result is dereferenced.
    template <class P>
    P& Push(UIPanelType t) {
        Frame();
        game::UIManager::Instance().PushPanel(t);
        Seconds(0.4f);
        return *dynamic_cast<P*>(game::UIManager::Instance().Top());
    }
    int Money() { return game::SaveData::Instance().Money(); }
};

TEST(WheelPrizes, AnglesPayThePrizeOfTheirRangeEdgesIncluded) {
    // The 500 range wraps through 0, so 332.5, 0, 24.09 and 359.9 share a prize, while 332.4 and
    // 24.1 lie just outside it.
    struct Case {
        float z;
        int money, coins;
    } cases[] = {{280.5f, 200, 1}, {332.4f, 200, 1},    {332.5f, 500, 2}, {0, 500, 2},
                 {24.09f, 500, 2}, {24.1f, 1500, 6},    {76.8f, 1000, 4}, {126.7f, 5000, 10},
                 {179.2f, 700, 3}, {228.7f, 10000, 20}, {359.9f, 500, 2}};
    for (const Case& c : cases) {
        const auto p = game::LucklyPanel::PrizeFor(c.z);
        EXPECT_EQ(p.money, c.money) << c.z;
        EXPECT_EQ(p.coins, c.coins) << c.z;
    }
}

// The wheel's picture has one segment per prize range, edge on edge with the prize table: the
// wheel turns anticlockwise by its angle z and the pointer is at the top, so the prize for z is
// drawn z degrees clockwise from the top of the unturned wheel.
TEST(WheelPrizes, TheWheelArtHasASegmentForEachPrizeRangeAndNoMore) {
    std::vector<float> edges;  // where the prize changes, clockwise from the top
    // Works in whole tenths so that no rounding error builds up over the 3599 steps.
    for (int tenth = 1; tenth < 3600; ++tenth)
        if (game::LucklyPanel::PrizeFor(tenth / 10.f).money != game::LucklyPanel::PrizeFor((tenth - 1) / 10.f).money)
            edges.push_back(tenth / 10.f);
    // Seven ranges on a circle have seven borders. The scan starts inside the 500 range, so the
    // step from 359.9 back to 0 is no border and needs no check.
    ASSERT_EQ(edges.size(), 7u);

    const std::string file = std::string(TRAILSCOPE_SOURCE_ASSETS) + "/sprites/wheel/wheel.png";
    int w = 0, h = 0, n = 0;
    // Asks for three channels whatever the file holds, so a pixel is 3 bytes in px; n receives the
    // file's own count.
    unsigned char* px = stbi_load(file.c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr) << file;
    // Halfway out on the segments: past the hub, inside the rim's shading.
    auto colourAt = [&](float degrees) {
        // Angle 0 points up and grows clockwise, and image rows grow downwards, hence sine for x
        // and minus cosine for y. On a picture 500 wide and high, 90 degrees samples x 350, y 250.
        const float a = degrees * 3.14159265f / 180.f, r = 0.2f * static_cast<float>(w);
        const int x = static_cast<int>(std::lround(w / 2.f + r * std::sin(a)));
        const int y = static_cast<int>(std::lround(h / 2.f - r * std::cos(a)));
        const unsigned char* p = px + (y * w + x) * 3;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    // Compares the summed difference of the three channels, so slight shading within a segment
    // still counts as one colour.
    auto near = [](std::array<int, 3> a, std::array<int, 3> b) {
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) < 24;
    };
    for (size_t i = 0; i < edges.size(); ++i) {
        // The last segment crosses the top: it runs from 332.5 to 24.1 + 360 = 384.1. The angles
        // need no wrapping, since sine and cosine repeat.
        const float from = edges[i], to = i + 1 < edges.size() ? edges[i + 1] : edges[0] + 360;
        const auto inside = colourAt(from + 4);
        // Stays 4 degrees clear of both borders, where the colours of two neighbours may blend.
        for (float d = from + 4; d <= to - 4; d += 1)
            EXPECT_TRUE(near(colourAt(d), inside)) << "segment from " << from << " changes colour at " << d;
        // Neighbours differ, so every edge of the table shows on the wheel.
        EXPECT_FALSE(near(colourAt(to + 4), inside)) << "no edge on the wheel at " << std::fmod(to, 360.f);
    }
    // Reached even after failed colour checks, because EXPECT does not leave the test.
    stbi_image_free(px);
}

TEST_F(OffersTest, TheWheelSpinsAtTwoToThreePointNineLandsOnTheLabelItPaysAndResets) {
    auto& wheel = Push<game::LucklyPanel>(UIPanelType::LucklyPanel);
    std::set<int> speeds;
    // Clearing flag lets the callback start over, so every seed draws a new speed. Speeds are kept
    // as whole tenths, which makes them exact set members: 2.0 is stored as 20 and 3.9 as 39.
    for (int seed = 0; seed < 200; ++seed) {
        platform::Random::Seed(seed);
        wheel.flag = false;
        wheel.Ad1CallBack();
        speeds.insert(static_cast<int>(std::lround(wheel.speed * 10)));
    }
    EXPECT_EQ(*speeds.begin(), 20);
    EXPECT_EQ(*speeds.rbegin(), 39);
    EXPECT_EQ(speeds.size(), 20u) << "2.0 to 3.9 in steps of 0.1";
    wheel.flag = false;

    for (int spin = 0; spin < 3; ++spin) {
        // Read before the spin starts, as it sets the limit for the wait below.
        const float duration = wheel.time;
        EXPECT_TRUE(duration == 6.f || (duration >= 5 && duration <= 9)) << duration;
        const int before = Money();
        game::EventCenter::Broadcast(game::EventTypeEnum::AdLuckyWheel);
        Seconds(0.5f);
        game::EventCenter::Broadcast(
            game::EventTypeEnum::AdLuckyWheel);  // a second video mid-spin: no second spin
        // flag1 goes up when the wheel has landed and paid, and drops when it resets. The payment
        // and the labels must be read in between, while the wheel still stands at its winning
        // angle.
        ASSERT_TRUE(Until([&] { return wheel.flag1; }, duration + 2));
        const int paid = Money() - before;
        // The label nearest the pointer (the highest one) names what was paid.
        platform::Transform& labels = *wheel.transform().Find("bg/Body/Prizes");
        platform::Transform* top = labels.GetChild(0);
        for (int i = 1; i < labels.childCount(); ++i)
            if (labels.GetChild(i)->position().y > top->position().y) top = labels.GetChild(i);
        // Also covers the second broadcast: had it paid as well, the sum would not match one
        // label.
        EXPECT_EQ(std::to_string(paid), top->gameObject()->GetComponent<platform::Text>()->text)
            << "spin " << spin;
        ASSERT_TRUE(Until([&] { return !wheel.flag1; }, 1));
        EXPECT_EQ(wheel.image->localEulerAngles().z, 0.f);
    }
}

TEST_F(OffersTest, AWheelPressWhileTurningIsIgnored) {
    auto& wheel = Push<game::LucklyPanel>(UIPanelType::LucklyPanel);
    game::EventCenter::Broadcast(game::EventTypeEnum::AdLuckyWheel);
    Seconds(0.5f);
    // Set to 0 as a marker, so a press that did request a video would show up as a changed value.
    gm().WhitchAd = 0;
    wheel.GetLuckly();
    EXPECT_EQ(gm().WhitchAd, 0);
}

TEST_F(OffersTest, OnlineIncomeOfZeroClosesWithoutPayingAndAnAmountPaysOnceDoubledForAVideo) {
    Frame();  // the game manager starts the count at 200
    gm().OnlineRevenue = 0;
    auto& p = Push<game::OnlineRevenuePanel>(UIPanelType::OnlineRevenuePanel);
    const int money = Money();
    Click(p.btn_No->gameObject());
    EXPECT_EQ(Money(), money);
    EXPECT_NE(TopName(), "OnlineRevenuePanel(Clone)");

    gm().OnlineRevenue = 260;
    Push<game::OnlineRevenuePanel>(UIPanelType::OnlineRevenuePanel);
    // Read through the reference from the first push: the panel object is reused, and its text has
    // to be refreshed on reopening.
    EXPECT_EQ(p.text_Money->text, "260");
    // The first event pays 2 x 260 = 520 and sets the amount to 0, which leaves nothing for the
    // second to double.
    game::EventCenter::Broadcast(game::EventTypeEnum::AdOnlineRevenue);
    game::EventCenter::Broadcast(game::EventTypeEnum::AdOnlineRevenue);
    EXPECT_EQ(Money(), money + 520);
    EXPECT_EQ(gm().OnlineRevenue, 0);
}

TEST_F(OffersTest, RewardMoneyOnLevelSevenIs420) {
    // Set before the push, so that the level is known when the panel fills in its amount.
    gm().nowLevel = 7;
    auto& p = Push<game::RewardMoneyPanel>(UIPanelType::RewardMoneyPanel);
    EXPECT_EQ(p.count->text, "420");
    const int money = Money();
    game::EventCenter::Broadcast(game::EventTypeEnum::AdRewardMoney);
    EXPECT_EQ(Money(), money + 420);
}

TEST_F(OffersTest, RateShowsTheClaimViewAfterYesAndPays2000Once) {
    auto& p = Push<game::RatePanel>(UIPanelType::RatePanel);
    EXPECT_TRUE(game::RatePanel::StorePage().empty()) << "no store address by default: only logged";
    Click(p.btn_Yes->gameObject());
    EXPECT_FALSE(p.RateObj->activeSelf());
    EXPECT_TRUE(p.RewardObj->activeSelf());
    const int money = Money();
    // The first click pays and closes the panel; the second one must not pay again.
    Click(p.btn_Get->gameObject());
    Click(p.btn_Get->gameObject());
    EXPECT_EQ(Money(), money + 2000);
    EXPECT_NE(TopName(), "RatePanel(Clone)");
}

TEST(StorePage, TheAddressIsTheStoreBaseWithThePackageAndOnlyHttpAddressesOpen) {
    auto& s = game::DeploymentSettings::Instance();
    // The settings are shared by the whole process, so a copy is kept and put back before the
    // address checks.
    const auto saved = s;
    s.store_page = "https://play.example.com/";
    s.package_name = "com.example.trailscope";
    EXPECT_EQ(game::RatePanel::StorePage(),
              "https://play.example.com/store/apps/details?id=com.example.trailscope");
    // An unescaped & would end the id parameter and begin another one, so the result is an empty
    // address rather than a partly valid one.
    s.package_name = "com.x&rm=1";
    EXPECT_EQ(game::RatePanel::StorePage(), "") << "a package id that would change the query";
    s = saved;
    // Covers other schemes, text before the scheme, a space, a missing host, a line break and the
    // empty string. Each refusal must also give a reason in error.
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "-n http://a", "http://a b",
                            "http:///x", "https://a\nb", ""}) {
        std::string error;
        EXPECT_FALSE(platform::UrlOpener::Open(bad, &error)) << bad;
        EXPECT_FALSE(error.empty());
    }
    EXPECT_TRUE(platform::UrlOpener::IsOpenable("https://play.google.com/store/apps/details?id=a.b"));
}

}  // namespace
