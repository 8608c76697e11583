/*
 * Builds a small canvas with panels made from registered templates and checks how the UI manager
 * stacks, pauses, animates, reuses and closes them. Each panel writes its hook calls to a shared
 * trace and each template build raises a shared counter, so tests can compare hook order and see
 * that an instance is reused. Both are globals that outlive an engine reset, so the fixture clears
 * them before each test. Panels are popped by instance name, which is the template name with
 * "(Clone)" added. Frames and touches happen only through Step and Tap.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/UIBase.h"
#include "core/UIEventListener.h"
#include "core/UIManager.h"
#include "core/UIPanelType.h"
#include "platform/input/Input.h"
#include "platform/log/GameError.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineFixture.h"

using namespace platform;
using game::UIBase;
using game::UIEventListener;
using game::UIManager;
using game::UIPanelType;

namespace {
std::vector<std::string> gTrace;
// Builds per template, keyed by the plain name such as "FailPanel", without the path or "(Clone)".
std::map<std::string, int> gBuilds;

// A panel that records its hooks; it may pop another panel from inside OnEnter, as the
// level-won panel does with the battle HUD.
class RecordingPanel : public UIBase {
public:
    // Instance name of the panel to pop while entering; empty means none.
    std::string popOnEnter;
    int updates = 0;
    int autoPops = 0;

    void Update() override { ++updates; }
    // The note is written before the nested pop, so the trace shows this panel's Enter ahead of
    // the other one's Exit.
    void OnEnter() override {
        Note("Enter");
        if (!popOnEnter.empty()) UIManager::Instance().PopPanel(popOnEnter);
        UIBase::OnEnter();
    }
    void OnPause() override { Note("Pause"); }
    void OnResume() override { Note("Resume"); }
    void OnExit() override {
        Note("Exit");
        UIBase::OnExit();
    }
    void AutoPopEvent() override { ++autoPops; }

private:
    // Cuts the instance name at "Panel": in "BattlePanel(Clone)" that is position 6, which leaves
    // "Battle" and gives "Battle.Enter". The "(Clone)" part goes with it.
    void Note(const char* what) {
        std::string n = gameObject()->name;
        gTrace.push_back(n.substr(0, n.find("Panel")) + "." + what);
    }
};

// Full-screen background, a 600x800 body in its middle.
void RegisterPanel(const std::string& name, bool autoPop = false, std::string popOnEnter = "") {
    // The values are captured by copy because the builder runs later, when a panel is first needed
    // and these arguments are gone.
    Resources::RegisterTemplate("Prefabs/UI/" + name, [name, autoPop, popOnEnter](GameObject& root) {
        ++gBuilds[name];
        root.AddComponent<RectTransform>()->Stretch();
        auto* p = root.AddComponent<RecordingPanel>();
        // Both options are set while the template is being built, so they are in place before
        // OnEnter can read them.
        p->AutoPop = autoPop;
        p->popOnEnter = popOnEnter;
        GameObject* bg = RectTransform::Create("bg", &root.transform());
        RectTransform::Of(bg)->Stretch();
        bg->AddComponent<Image>();
        // The body is a child of the background, so a touch inside the body can be told from one
        // that lands on the background alone.
        GameObject* body = RectTransform::Create("body", &bg->transform());
        RectTransform::Of(body)->SetSizeDelta({600, 800});
        body->AddComponent<Image>();
    });
}

class UIManagerTest : public EngineTest {
protected:
    void SetUp() override {
        // The base fixture goes first, since what follows registers templates and creates objects
        // in the engine it prepares.
        EngineTest::SetUp();
        Input::Feed::Reset();
        gTrace.clear();
        gBuilds.clear();
        // Puts the middle of the screen at {540, 960}, the point the tests tap.
        Canvas::SetScreenSize({1080, 1920});
        for (const char* n : {"BattlePanel", "FailPanel", "TipsPanel", "CanPanel"}) RegisterPanel(n);
        // Give the instance name here: PopPanel ignores the bare template name.
        RegisterPanel("SuccessPanel", false, "BattlePanel(Clone)");
        RegisterPanel("RatePanel", true);
        GameObject* root = GameObject::Create("UICanvas");
        root->AddComponent<RectTransform>();
        root->AddComponent<CanvasScaler>();
        root->AddComponent<Canvas>();
        GameObject* bg = RectTransform::Create("bg", &root->transform());
        RectTransform::Of(bg)->Stretch();
        // The layer under which the manager creates its panels. Without it no panel can be made,
        // as the last test shows.
        pop = RectTransform::Create("PopPanel", &bg->transform());
        RectTransform::Of(pop)->Stretch();
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    }
    void TearDown() override {
        Input::Feed::Reset();
        EngineTest::TearDown();
    }
    // The input feed moves on after the frame, so whatever was fed before the call is seen by the
    // first frame of the step.
    static void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            Engine::Instance().Frame(1.0f / 60.0f);
            Input::Feed::BeginFrame();
        }
    }
    // Press and release get a frame each, so the event system sees the button held before it is
    // let go.
    static void Tap(Vector2 p) {
        Input::Feed::PointerDown(p);
        Step();
        Input::Feed::PointerUp(p);
        Step();
    }
    static UIManager& M() { return UIManager::Instance(); }
    static std::vector<std::string> StackNames() {
        std::vector<std::string> out;
        // An entry whose panel has been destroyed reads as "<gone>" instead of being dereferenced.
        for (auto& r : M().panelStack) out.push_back(r ? r->gameObject()->name : "<gone>");
        return out;
    }
    // Null when the panel has not been created or is of another class.
    static RecordingPanel* Panel(UIPanelType t) { return dynamic_cast<RecordingPanel*>(M().GetUI(t)); }

    GameObject* pop = nullptr;
};
}  // namespace

TEST_F(UIManagerTest, StackPausesAndResumesInOrder) {
    EXPECT_EQ(M().GetUI(UIPanelType::FailPanel), nullptr);  // never created
    M().PushPanel(UIPanelType::BattlePanel);
    M().PushPanel(UIPanelType::FailPanel);
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"BattlePanel(Clone)", "FailPanel(Clone)"}));
    M().PopPanel("FailPanel(Clone)");
    // The lower panel is paused before the new one enters, and resumed only after the upper one
    // has left.
    EXPECT_EQ(gTrace, (std::vector<std::string>{"Battle.Enter", "Battle.Pause", "Fail.Enter", "Fail.Exit",
                                                "Battle.Resume"}));
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"BattlePanel(Clone)"}));

    // Created once under the pop-up layer, named after the template, and in front when pushed.
    UIBase* fail = M().GetUI(UIPanelType::FailPanel);
    ASSERT_NE(fail, nullptr);
    EXPECT_EQ(fail->transform().parent(), &pop->transform());
    M().PushPanel(UIPanelType::FailPanel);
    EXPECT_EQ(M().GetUI(UIPanelType::FailPanel), fail);
    // The last sibling is drawn over the others, so this is what being in front means.
    EXPECT_EQ(fail->transform().GetSiblingIndex(), pop->transform().childCount() - 1);
    EXPECT_EQ(gBuilds["FailPanel"], 1);

    // The same kind pushed twice is the same instance twice on the stack.
    M().PushPanel(UIPanelType::FailPanel);
    EXPECT_EQ(StackNames().size(), 3u);
    // Battle is at index 0 and Fail at 1 and 2, so each push needs a pop of its own even for one
    // instance.
    EXPECT_EQ(M().panelStack[1].get(), M().panelStack[2].get());
}

TEST_F(UIManagerTest, PoppingANameThatIsNotOnTopChangesNothing) {
    M().PopPanel("BattlePanel(Clone)");  // empty stack
    M().PushPanel(UIPanelType::BattlePanel);
    M().PushPanel(UIPanelType::FailPanel);
    M().PopPanel("FailPanel(Clone)");
    // Drops the hooks of the set-up, so that a single hook run by the three pops below would show.
    gTrace.clear();
    M().PopPanel("FailPanel(Clone)");     // created, but not on top
    M().PopPanel("SuccessPanel(Clone)");  // never created
    M().PopPanel("BattlePanel");          // not the instance name
    EXPECT_TRUE(gTrace.empty());
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"BattlePanel(Clone)"}));

    // Popping in reverse order of pushing works.
    M().PushPanel(UIPanelType::FailPanel);
    // Battle lies under Fail here, so the call does nothing and both entries stay.
    M().PopPanel("BattlePanel(Clone)");
    EXPECT_EQ(StackNames().size(), 2u);
    M().PopPanel("FailPanel(Clone)");
    M().PopPanel("BattlePanel(Clone)");
    EXPECT_TRUE(M().panelStack.empty());
}

TEST_F(UIManagerTest, ThePanelEnteringCanPopThePanelBelow) {
    M().PushPanel(UIPanelType::BattlePanel);
    // The nested pop works because the entering panel joins the stack only after its OnEnter. Were
    // it put there first, Battle would no longer be on top and the pop would be ignored.
    M().PushPanel(UIPanelType::SuccessPanel);  // its OnEnter pops "BattlePanel(Clone)"
    // There is no "Battle.Resume": Battle was the only entry, so its pop uncovers nothing.
    EXPECT_EQ(gTrace,
              (std::vector<std::string>{"Battle.Enter", "Battle.Pause", "Success.Enter", "Battle.Exit"}));
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"SuccessPanel(Clone)"}));
}

TEST_F(UIManagerTest, ClosedPanelsStayActiveAtScaleZeroAndReopenFromZero) {
    M().PushPanel(UIPanelType::BattlePanel);
    auto* p = Panel(UIPanelType::BattlePanel);
    Transform* body = p->body();
    ASSERT_NE(body, nullptr);
    // The body is at 0 before any frame has run, so the panel cannot flash at full size.
    EXPECT_EQ(body->localScale().x, 0);
    float peak = 0;
    for (int i = 0; i < 20; ++i) {
        Step();
        // The overshoot lasts only a few frames, so the largest scale is kept while stepping; the
        // end value alone would not show it.
        peak = std::max(peak, body->localScale().x);
    }
    EXPECT_GT(peak, 1.01f);  // out-back overshoots
    EXPECT_NEAR(body->localScale().x, 1, 1e-5f);
    EXPECT_EQ(p->transform().localScale(), Vec3::one);

    M().PopPanel("BattlePanel(Clone)");
    float high = 0;
    for (int i = 0; i < 20; ++i) {
        Step();
        high = std::max(high, body->localScale().x);
    }
    EXPECT_GT(high, 1.0f);  // in-back swells a little before it shrinks
    EXPECT_TRUE(p->gameObject()->activeInHierarchy());
    // Closing shrinks the panel's own transform to zero and leaves the object active. That is why
    // the update count below still rises by exactly one a frame.
    EXPECT_EQ(p->transform().localScale(), Vec3::zero);
    EXPECT_NEAR(body->localScale().x, 0, 1e-5f);
    int updates = p->updates;
    Step(5);
    EXPECT_EQ(p->updates, updates + 5);  // still running its per-frame work
    // At scale 0 it takes no touches: the tap reaches what is behind it.
    EXPECT_NE(EventSystem::Raycast({540, 960}), p->background()->gameObject());

    // Pushed again: own scale 1 at once, the body grows from 0.
    M().PushPanel(UIPanelType::BattlePanel);
    EXPECT_EQ(p->transform().localScale(), Vec3::one);
    EXPECT_EQ(body->localScale().x, 0);
    Step(20);
    EXPECT_NEAR(body->localScale().x, 1, 1e-5f);
    EXPECT_EQ(gBuilds["BattlePanel"], 1);

    // Closed and reopened at once: the close's ending must not shrink the reopened panel.
    M().PopPanel("BattlePanel(Clone)");
    // Three frames are 0.05 s, which leaves the closing animation unfinished when the panel is
    // pushed again. The 30 frames after that give any leftover ending time to strike.
    Step(3);
    M().PushPanel(UIPanelType::BattlePanel);
    Step(30);
    EXPECT_EQ(p->transform().localScale(), Vec3::one);
    EXPECT_NEAR(body->localScale().x, 1, 1e-5f);
}

TEST_F(UIManagerTest, StackFreePathAndTips) {
    M().PushPanel(UIPanelType::BattlePanel);
    gTrace.clear();
    // Creates the panel without touching the stack. The second call must find the same instance,
    // which the single build and the single entry in anywaypanels confirm.
    UIBase* can = M().GetUIAnyWay(UIPanelType::CanPanel);
    EXPECT_EQ(M().GetUIAnyWay(UIPanelType::CanPanel), can);
    EXPECT_EQ(gBuilds["CanPanel"], 1);
    EXPECT_EQ(M().anywaypanels.size(), 1u);
    M().OpenPanelAnyway(can);
    EXPECT_EQ(can->transform().GetSiblingIndex(), pop->transform().childCount() - 1);
    M().ClosePanelAnyway(can);
    EXPECT_EQ(gTrace, (std::vector<std::string>{"Can.Enter", "Can.Exit"}));  // the stack's top is untouched
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"BattlePanel(Clone)"}));
    // A kind first made through the stack is found again, not made twice.
    EXPECT_EQ(M().GetUIAnyWay(UIPanelType::BattlePanel), M().GetUI(UIPanelType::BattlePanel));
    EXPECT_EQ(gBuilds["BattlePanel"], 1);

    gTrace.clear();
    // With true the tips panel is created and shown but no hook runs; with false, further down,
    // OnEnter runs as well. Neither way puts it on the stack.
    M().PushTips(UIPanelType::TipsPanel, true);
    UIBase* tips = M().GetUI(UIPanelType::TipsPanel);
    ASSERT_NE(tips, nullptr);
    EXPECT_TRUE(tips->gameObject()->activeSelf());
    EXPECT_TRUE(gTrace.empty());
    // Hidden first, so that the next call has to switch it on again.
    tips->gameObject()->SetActive(false);
    M().PushTips(UIPanelType::TipsPanel, false);
    EXPECT_TRUE(tips->gameObject()->activeSelf());
    EXPECT_EQ(gTrace, (std::vector<std::string>{"Tips.Enter"}));
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"BattlePanel(Clone)"}));

    // Any object can be put in front of the panels.
    GameObject* note = RectTransform::Create("note");
    // The note starts off-centre, inactive and without a parent, so each thing ShowTimesTip must
    // change is visible.
    note->transform().SetLocalPosition({5, 6, 0});
    note->SetActive(false);
    M().ShowTimesTip(note);
    EXPECT_EQ(note->transform().parent(), &pop->transform());
    EXPECT_EQ(note->transform().localPosition(), Vec3::zero);
    EXPECT_EQ(note->transform().GetSiblingIndex(), pop->transform().childCount() - 1);
    EXPECT_TRUE(note->activeInHierarchy());
}

TEST_F(UIManagerTest, ListenerAndAutoPop) {
    GameObject* go = RectTransform::Create("btn", &pop->transform());
    RectTransform::Of(go)->SetSizeDelta({200, 200});
    go->AddComponent<Image>();
    UIEventListener* l = UIEventListener::GET(go);
    // The first GET adds the component and later ones return it, so handlers from different
    // callers share one listener. A null object gives null.
    EXPECT_EQ(UIEventListener::GET(go), l);
    EXPECT_EQ(go->GetComponents<UIEventListener>().size(), 1u);
    EXPECT_EQ(UIEventListener::GET(nullptr), nullptr);

    std::vector<std::string> got;
    // Adding a handler returns an id, and that id is what takes this handler out again below.
    int id = l->OnClick += [&](GameObject* g) { got.push_back("click " + g->name); };
    l->OnMouseDown += [&](GameObject* g) { got.push_back("down " + g->name); };
    l->OnMouseUp += [&](GameObject* g) { got.push_back("up " + g->name); };
    l->OnMouseEnter += [&](GameObject*) { got.push_back("enter"); };
    Tap({540, 960});
    // On release the up handler runs before the click handler.
    EXPECT_EQ(got, (std::vector<std::string>{"enter", "down btn", "up btn", "click btn"}));
    l->OnClick -= id;
    got.clear();
    Tap({540, 960});
    // There is no second "enter" because the pointer never left the button, and no click because
    // that handler is gone.
    EXPECT_EQ(got, (std::vector<std::string>{"down btn", "up btn"}));
    l->OnClick += [&](GameObject*) { got.push_back("again"); };
    l->DesOnClickEvent();
    EXPECT_TRUE(l->OnClick.empty());
    // An inactive object takes no touches, so the button is out of the way for the panels.
    go->SetActive(false);

    // AutoPop: a tap on the background (outside the body) closes the panel, then its hook runs.
    M().PushPanel(UIPanelType::BattlePanel);
    M().PushPanel(UIPanelType::RatePanel);
    // Lets the opening animation end, so the body has its full size when the tap comes. At canvas
    // scale 1 the 800 high body spans 560 to 1360, and 100 lies well outside.
    Step(20);
    Tap({540, 100});
    auto* rate = Panel(UIPanelType::RatePanel);
    EXPECT_EQ(rate->autoPops, 1);
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"BattlePanel(Clone)"}));
    // The auto-pop is an ordinary stack pop, so the panel below is resumed.
    EXPECT_EQ(gTrace.back(), "Battle.Resume");
}

TEST_F(UIManagerTest, MissingTemplatesAndLayerFailWithAnError) {
    // The test rests on this template not being registered, so it stops here if that ever changes.
    ASSERT_FALSE(Resources::HasTemplate("Prefabs/UI/MaxAskPanel"));
    M().PushPanel(UIPanelType::BattlePanel);
    gTrace.clear();
    try {
        M().PushPanel(UIPanelType::MaxAskPanel);
        FAIL() << "no error";
    } catch (const GameError& e) {
        EXPECT_NE(std::string(e.what()).find("Prefabs/UI/MaxAskPanel"), std::string::npos);
    }
    // An unknown template has to be noticed before the front panel is paused.
    EXPECT_TRUE(gTrace.empty());  // the front panel was not paused for nothing
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"BattlePanel(Clone)"}));
    EXPECT_EQ(M().GetUI(UIPanelType::MaxAskPanel), nullptr);
    EXPECT_THROW(M().PushTips(UIPanelType::MaxAskPanel, false), GameError);
    EXPECT_THROW(M().GetUIAnyWay(UIPanelType::MaxAskPanel), GameError);

    // A template without a panel component leaves nothing behind.
    Resources::RegisterTemplate("Prefabs/UI/HookPanel",
                                [](GameObject& root) { root.AddComponent<RectTransform>(); });
    int children = pop->transform().childCount();
    gTrace.clear();
    // This template exists, so the fault shows only after it was built, when Battle is already
    // paused. The manager then has to remove the new object and resume Battle.
    EXPECT_THROW(M().PushPanel(UIPanelType::HookPanel), GameError);
    // The failed object must be gone at once, with no frame run in between.
    EXPECT_EQ(pop->transform().childCount(), children);
    EXPECT_EQ(gTrace,
              (std::vector<std::string>{"Battle.Pause", "Battle.Resume"}));  // paused, then back in front
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"BattlePanel(Clone)"}));

    // Without the pop-up layer nothing can be created.
    Engine::Instance().Reset();
    // Registered again after the reset, so the error can come only from the absent layer and not
    // from an unknown template.
    RegisterPanel("BattlePanel");
    EXPECT_THROW(M().PushPanel(UIPanelType::BattlePanel), GameError);
    EXPECT_TRUE(M().panelStack.empty());
}
