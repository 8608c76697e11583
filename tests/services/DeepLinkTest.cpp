#include <gtest/gtest.h>

#include "services/DeepLink.h"
#include "support/ServicesFixture.h"

using namespace game;
using servicestest::ServicesTest;

namespace {

size_t DeepLinkEvents(const std::vector<nlohmann::json>& tracked) {
    size_t n = 0;
    for (auto& t : tracked) n += t["token"] == "tok_dl";
    return n;
}

}  // namespace

TEST_F(ServicesTest, LaunchLinkArrivesOnTheMainThreadAfterStartAndIsReportedOnce) {
    platform::DeepLinkPlugin::SetLaunchUri("trailscope://promo?src=ad");
    Launch();
    auto* go = platform::GameObject::Create("DeepLink");
    go->AddComponent<DeepLink>();
    platform::LogCapture cap;
    EXPECT_TRUE(SaveData::Instance().DeepLinkUri.empty()) << "nothing before the plugin's start";
    platform::Engine::Instance().Frame(1.f / 60.f);  // Start: the plugin posts the link
    platform::Engine::Instance().Frame(1.f / 60.f);  // delivered on the main thread
    EXPECT_EQ(SaveData::Instance().DeepLinkUri, "trailscope://promo?src=ad");
    EXPECT_TRUE(cap.Contains("收到DeepLink回调trailscope://promo?src=ad"));
    EXPECT_FALSE(platform::Log::Enabled()) << "the developer log stays off after the callback";
    platform::Log::SetEnabled(true);
    auto tracked = Tracked();
    ASSERT_EQ(DeepLinkEvents(tracked), 1u);
    EXPECT_EQ(tracked.back()["params"],
              nlohmann::json::parse(R"([["g_total_coin","3000"],["link","trailscope://promo?src=ad"]])"));

    // The same link again, in this run and after a restart, is not reported again.
    go->GetComponent<DeepLink>()->ReceiveURI("trailscope://promo?src=ad");
    ASSERT_TRUE(SaveManager::Save());
    ASSERT_TRUE(SaveManager::Flush());
    SaveData::ResetInstance();
    go->GetComponent<DeepLink>()->ReceiveURI("trailscope://promo?src=ad");
    EXPECT_EQ(DeepLinkEvents(Tracked()), 1u);
}

TEST_F(ServicesTest, NewLinksReplaceTheStoredOneAndEmptyLinksAreIgnored) {
    Launch();
    auto* link = platform::GameObject::Create("DeepLink")->AddComponent<DeepLink>();
    platform::Engine::Instance().Frame(1.f / 60.f);
    link->ReceiveURI("a://one");
    link->ReceiveURI("a://two");
    link->ReceiveURI("");
    platform::Log::SetEnabled(true);
    EXPECT_EQ(SaveData::Instance().DeepLinkUri, "a://two");
    EXPECT_EQ(DeepLinkEvents(Tracked()), 2u);
}

TEST_F(ServicesTest, NoLaunchLinkDeliversNothing) {
    Launch();
    platform::GameObject::Create("DeepLink")->AddComponent<DeepLink>();
    platform::LogCapture cap;
    RunUntil([] { return false; }, 0.1);
    EXPECT_FALSE(cap.Contains("收到DeepLink回调"));
    EXPECT_TRUE(platform::Log::Enabled());
}

// A link that is not valid UTF-8 is stored with its bad bytes replaced; the same link at the next
// launch must still match what was stored, and is not reported again.
TEST_F(ServicesTest, ALinkThatIsNotUtf8IsReportedOnlyOnceAcrossLaunches) {
    Launch();
    auto* link = platform::GameObject::Create("DeepLink")->AddComponent<DeepLink>();
    platform::Engine::Instance().Frame(1.f / 60.f);
    const std::string bad = "trailscope://promo?src=\xff\xfe";
    link->ReceiveURI(bad);
    ASSERT_EQ(DeepLinkEvents(Tracked()), 1u);
    ASSERT_TRUE(SaveManager::Save());
    ASSERT_TRUE(SaveManager::Flush());
    SaveData::ResetInstance();  // the next launch reads the file
    link->ReceiveURI(bad);
    EXPECT_EQ(DeepLinkEvents(Tracked()), 1u);
    EXPECT_EQ(SaveData::Instance().DeepLinkUri, "trailscope://promo?src=\xEF\xBF\xBD\xEF\xBF\xBD");
}
