// Food cans on a real level: the spots around a landed can, its plume, the lure of the species
// that eat its kind, the can offer panel.
#include <cmath>
#include <fstream>

#include "animals/CanFood.h"
#include "animals/CanManager.h"
#include "animals/CanPanel.h"
#include "battle/PausePanel.h"
#include "battle/PlayerRole.h"
#include "data/ConfigManager.h"
#include "data/MyData.h"
#include "platform/log/Log.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/Attribution.h"
#include "support/ScreensFixture.h"

using Food = game::MyEnemyData::Food;

namespace {

// The helpers reach the can manager, read the saved can counts, look up what a species eats, and
// put a landed can on the level without a throw.
class CansTest : public ScreensFlow {
protected:
    game::CanManager& cans() { return *game::CanManager::instance; }
    // A kind with no entry in the record counts as zero. The lookup uses find, so asking about a
    // kind never adds an entry for it.
    int Held(Food f) {
        auto& m = game::SaveData2::Instance().Food();
        auto it = m.find(f);
        return it == m.end() ? 0 : it->second;
    }
    // The answer comes from the species' own data row, found by the animal's id, so the tests
    // follow the table when a diet changes.
    static bool Eats(game::GroundAniBase* a, Food f) {
        const auto& foods = game::MyData::GetEnemyDataByID(a->id())->foods;
        return std::find(foods.begin(), foods.end(), f) != foods.end();
    }
    // A can taken from the pools and landed at `at`, with nobody to lure.
    game::CanFood& LandAt(const char* kind, platform::Vector3 at) {
        // The list of living animals is emptied before Land, so a landing here has nobody to draw
        // in. The replacement stays on the manager after this helper returns.
        cans().aliveAnimals = [] { return std::vector<platform::Transform*>{}; };
        platform::GameObject* go = cans().GetOneCan(kind);
        go->transform().SetPosition(at);
        auto* can = go->GetComponent<game::CanFood>();
        // The plume is attached before Land, because the tests read its colour and follow its way
        // back to the pool afterwards.
        can->pt = cans().GetOnePt();
        can->Land();
        return *can;
    }
};

TEST_F(CansTest, SpotsLieOnFourRingsAndAreHandedOutInnerRingFirstNearestFirst) {
    Frame();
    const platform::Vector3 c{10, 0, 20};
    game::CanFood& can = LandAt("can_fish", c);
    ASSERT_EQ(can.pos.size(), 4u);
    // Ring k holds k + 3 spots, so the four rings hold 3 + 4 + 5 + 6 = 18, the total that the end
    // of this test uses up.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(can.pos[k].size(), static_cast<size_t>(k + 3)) << "ring " << k;
    // Angles start at +z and turn towards +x: a spot lies at x = r sin(angle), z = r cos(angle).
    // At radius 3.5, 90 degrees gives (3.5, 0, 0).
    const platform::Vector3 ring1[] = {
        {0, 0, 3.5f}, {3.5f, 0, 0}, {0, 0, -3.5f}, {-3.5f, 0, 0}};  // 0, 90, 180, 270
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(glm::distance(can.pos[1][i], c + ring1[i]), 0, 1e-4f) << i;
    // The comparison is exact, so the colour must not pass through bytes on its way: 0.27 stored
    // as 69/255 would come back as about 0.2706 and fail.
    EXPECT_EQ(can.pt->startColor.r, 0.27f);
    EXPECT_EQ(can.pt->startColor.g, 0.72f);
    EXPECT_EQ(can.pt->startColor.b, 0.91f);

    // An animal to the east: the inner ring's spot nearest to it, then the other two, then ring 1.
    platform::GameObject* asker = platform::GameObject::Create("asker");
    // Seen from 50 units east, the inner spots at 120, 0 and 240 degrees are about 48.3, 50.0 and
    // 51.7 away, so the nearest one is unambiguous.
    asker->transform().SetPosition(c + platform::Vector3(50, 0, 0));
    const platform::Vector3 first = can.GetOneTargetPos(&asker->transform());
    EXPECT_NEAR(glm::distance(first, c), 2.f, 1e-4f);
    EXPECT_NEAR(first.x, c.x + 2 * std::sin(glm::radians(120.f)), 1e-4f) << "120 degrees faces east most";
    // These two calls take what is left of the inner ring. A spot once handed out is not offered
    // again, even to the same asker.
    can.GetOneTargetPos(&asker->transform());
    can.GetOneTargetPos(&asker->transform());
    const platform::Vector3 fourth = can.GetOneTargetPos(&asker->transform());
    // With the inner ring full the search moves to radius 3.5, where the spot due east, at 90
    // degrees, is the nearest.
    EXPECT_NEAR(glm::distance(fourth, c), 3.5f, 1e-4f);
    EXPECT_NEAR(fourth.x, c.x + 3.5f, 1e-4f);
    // Four spots are gone already, so fourteen more calls bring the total to 18.
    for (int i = 4; i < 18; ++i) can.GetOneTargetPos(&asker->transform());
    EXPECT_FALSE(can.HasFreeSpot()) << "all 18 spots taken";
}

TEST_F(CansTest, APlumeHandedBackLeavesTheInUseListEightSecondsLaterAndTheCanGoesHome) {
    Frame();
    game::CanFood& can = LandAt("can_mutton", {0, 0, 0});
    // The pointer is taken before the wait, so the plume can still be checked after the can has
    // gone, whatever the can does with its own reference.
    platform::ParticleEmitter* pt = can.pt.get();
    EXPECT_EQ(cans().outpts.size(), 1u);
    // The extra tenth of a second carries the clock clearly past the end of the can's time, not
    // just onto it.
    Seconds(can.lasttime + 0.1f);
    EXPECT_FALSE(can.gameObject()->activeSelf()) << "the can is back in its pool";
    EXPECT_EQ(can.transform().parent(), cans().pool.get());
    EXPECT_EQ(pt->maxParticles, 0) << "dying out";
    // The plume outlives its can: it emits no more but still counts as in use, so it cannot be
    // handed to another can while its last particles fade.
    EXPECT_EQ(cans().outpts.size(), 1u);
    Seconds(8.1f);
    EXPECT_TRUE(cans().outpts.empty());
    EXPECT_EQ(pt->transform().parent(), cans().yanpool.get());
}

TEST_F(CansTest, AnUnknownCanNameThrowsAndThrowsNothing) {
    Frame();
    // The name is refused before anything is recorded as out, so a failed request leaves no
    // half-made entry in the list.
    EXPECT_THROW(cans().GetOneCan("can_cake"), platform::GameError);
    EXPECT_TRUE(cans().outobjs.empty());
}

// Through the battle screen's can button: one can leaves the record, lands, and the animals that
// eat it (and only they) walk to it; when its time is up they are let go.
TEST_F(CansTest, AThrownCanLuresOnlyTheSpeciesThatEatItAndLetsThemGoWhenThePlumeEnds) {
    for (Food kind : {Food::can_vegetables, Food::can_fish}) {
        SCOPED_TRACE(static_cast<int>(kind));
        game::SaveData2::Instance().AddFoods(kind);
        PlayLevel();
        ASSERT_TRUE(battle().can_vegetables_obj);
        battle().UpdataCanData();
        Frame();
        // The count is taken just before the click and compared as a difference, so cans left from
        // an earlier round do not matter.
        const int held = Held(kind);
        Click(kind == Food::can_fish ? battle().can_fish_obj->gameObject()
                                     : battle().can_vegetables_obj->gameObject());
        EXPECT_EQ(Held(kind), held - 1) << "the throw takes one can";
        game::CanFood* can = nullptr;
        // A thrown can is in the list while it still flies. The wait ends when one has stopped
        // moving, and empty entries in the list are skipped.
        ASSERT_TRUE(Until([&] {
            for (auto& o : cans().outobjs)
                if (auto* c = o ? o->GetComponent<game::CanFood>() : nullptr; c && !c->move) can = c;
            return can != nullptr;
        }));
        const platform::Vector3 at = can->transform().position();
        ASSERT_FALSE(can->pos.empty()) << "landed";
        auto animals = Animals();
        ASSERT_FALSE(animals.empty());
        std::vector<float> before;
        int lured = 0;
        for (auto* a : animals) {
            // The distance is stored before dead animals are skipped, which keeps this list in
            // step with the animals by index for the later comparison.
            before.push_back(glm::distance(a->transform().position(), at));
            if (a->state() == game::AnimalState::die) continue;
            // Equality checks both directions: an eater left alone fails, and so does a lured
            // animal of a species that does not eat this kind.
            EXPECT_EQ(a->attracked, Eats(a, kind)) << "animal " << a->id();
            lured += a->attracked;
        }
        // Only the vegetable round must lure somebody. For fish, a level without a fish eater
        // passes with zero.
        if (kind == Food::can_vegetables) {
            EXPECT_GT(lured, 0) << "level 1's grazers eat vegetables";
        }
        Seconds(0.8f);
        for (size_t i = 0; i < animals.size(); ++i) {
            if (animals[i]->attracked) {
                EXPECT_LT(glm::distance(animals[i]->transform().position(), at), before[i]) << "walks to it";
            }
        }
        // The can has already lain for 0.8 seconds, so waiting its full time again goes past its
        // end.
        Seconds(can->lasttime);
        for (auto* a : animals) EXPECT_FALSE(a->attracked) << "let go: animal " << a->id();
        EXPECT_TRUE(can->attractedanis.empty());
        EXPECT_FALSE(can->gameObject()->activeSelf()) << "back in its pool";
        // Back to the menu for the next kind.
        game::UIManager::Instance().PopPanel("BattlePanel(Clone)");
        gm().FailBackToMain();
        // Both conditions are awaited because the next round starts its level from this menu.
        ASSERT_TRUE(Until([&] { return gm().gameState == game::GameState::Menu && !stage().isLoading; }));
        Seconds(1.5f);
    }
}

TEST_F(CansTest, AThrowWithNoCanHeldIsRefused) {
    PlayLevel();
    // A fresh save holds no can of this kind, which is the condition the refusal depends on.
    EXPECT_EQ(Held(Food::can_mutton), 0);
    auto* role = game::PlayerRole::instance;
    ASSERT_TRUE(role);
    EXPECT_FALSE(role->ThrowCan(Food::can_mutton));
    // A refused throw must not use up the right to throw, or the player could not throw a can
    // gained later.
    EXPECT_TRUE(role->canthrow);
    EXPECT_EQ(Held(Food::can_mutton), 0);
}

class CanOffer : public CansTest {
protected:
    void SetUp() override {
        // The reset comes before the base set-up, so that whatever the base reads from the
        // configuration comes from the new instance.
        game::ConfigManager::ResetInstance();  // the game's own event table
        CansTest::SetUp();
    }
    // The mode is set after opening: 0 shows the free gift, 1 the video offer. The short wait lets
    // the panel finish opening before a click.
    game::CanPanel& Open(int mode) {
        auto* ui = game::UIManager::Instance().GetUIAnyWay(game::UIPanelType::CanPanel);
        game::UIManager::Instance().OpenPanelAnyway(ui);
        auto* p = dynamic_cast<game::CanPanel*>(ui);
        p->InitMode(mode);
        Seconds(0.3f);
        return *p;
    }
    // Counts the lines of the event file that hold both the event token and the id in quotes; the
    // quotes stop an id from matching inside a longer one. A file that cannot be opened gives
    // zero.
    int AdReports(const std::string& id) {
        std::ifstream in(platform::Attribution::EventFile());
        int n = 0;
        for (std::string line; std::getline(in, line);)
            if (line.find("PLACEHOLDER_TOKEN_AD") != std::string::npos &&
                line.find("\"" + id + "\"") != std::string::npos)
                ++n;
        return n;
    }
};

TEST_F(CanOffer, TheFreeGiftAddsOneCanOfEachKindAndReportsThreeLines) {
    Frame();
    game::CanPanel& p = Open(0);
    EXPECT_FALSE(p.fish_get_btn->gameObject()->activeSelf());
    Click(p.no_need_btn->gameObject());
    Click(p.no_need_btn->gameObject());  // a second press on the closing panel
    // Exactly one of each shows that the second press was ignored; a gift given twice would leave
    // two.
    for (Food f : {Food::can_fish, Food::can_vegetables, Food::can_mutton}) EXPECT_EQ(Held(f), 1);
    EXPECT_EQ(AdReports("vegetables can") + AdReports("fish can") + AdReports("mutton can"), 3);
}

// The gift of level 3 is offered once a run: played, given up and played again, the second start
// offers nothing and the player holds the three cans of one gift.
TEST_F(CanOffer, TheFreeGiftOfLevelThreeIsOfferedOnceARun) {
    GoToLevel(3);
    auto p = [] { return platform::GameObject::FindObjectOfType<game::CanPanel>(true); };
    auto offered = [&] {
        // The panel may not exist yet, and one that exists may be closed by shrinking to nothing,
        // so all three conditions are needed.
        return p() && p()->gameObject()->activeInHierarchy() && p()->transform().localScale().x > 0;
    };
    for (int start = 0; start < 2; ++start) {
        PlayLevel();
        if (start == 0) {
            ASSERT_TRUE(offered()) << "the first start of level 3 offers the gift";
            ASSERT_FALSE(p()->fish_get_btn->gameObject()->activeSelf()) << "the gift, not the video offer";
            Click(p()->no_need_btn->gameObject());
            Seconds(0.5f);
        } else {
            EXPECT_FALSE(offered()) << "the gift was offered a second time";
            // An unexpected second gift is taken rather than left in the way, so the rest of the
            // round still runs and the final count would show six cans.
            if (offered()) Click(p()->no_need_btn->gameObject());
        }
        // Given up: the back button, the pause card's leave, then the menu again after the black fade.
        Click(battle().btn_Back->gameObject());
        auto* card = dynamic_cast<game::PausePanel*>(game::UIManager::Instance().Top());
        ASSERT_TRUE(card) << "the back button pauses the hunt";
        Click(card->btn_Leave->gameObject());
        ASSERT_TRUE(Until([&] { return gm().gameState == game::GameState::Menu && !stage().isLoading; }));
        Seconds(1.f);
    }
    EXPECT_EQ(Held(Food::can_fish) + Held(Food::can_vegetables) + Held(Food::can_mutton), 3);
}

TEST_F(CanOffer, TheVegetableButtonsVideoAddsAVegetableCan) {
    Frame();
    // The video has to be ready before the offer is used, or the click would have nothing to play.
    ASSERT_TRUE(Until([&] { return platform::AdMediation::IsRewardedAdReady(""); }));
    game::CanPanel& p = Open(1);
    ASSERT_TRUE(p.vegetables_get_btn->gameObject()->activeSelf());
    Click(p.vegetables_get_btn->gameObject());
    EXPECT_EQ(gm().WhitchAd, 7);
    // The can arrives only after the video has run, hence the longer limit of 20 seconds.
    ASSERT_TRUE(Until([&] { return Held(Food::can_vegetables) == 1; }, 20.f));
    EXPECT_EQ(Held(Food::can_fish), 0);
    EXPECT_EQ(Held(Food::can_mutton), 0);
}

}  // namespace
