/*
 * Exercises the scene layer through whole frames: callback order, fixed steps, destruction,
 * activation, lookups, transforms, templates and level loading. Small components write
 * "object.callback" entries into a trace that belongs to the running fixture and is reached
 * through one file-level pointer. A test typically sets up objects, clears the trace, runs frames
 * of a chosen length and compares the entries with an exact list. Unused fixed-step time carries
 * over from frame to frame, so the frame lengths within a test depend on each other.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/log/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Transform.h"
#include "support/EngineFixture.h"

using namespace platform;

namespace {
// Points at the running test's trace. AddComponent is called without arguments, so components find
// the trace here; it is null outside a test, which is why they check it before writing.
std::vector<std::string>* gTrace = nullptr;

// Records every callback with its object's name.
class Recorder : public Component {
public:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    // The name is read when the callback fires, so an entry shows what the object is called at
    // that moment.
    void Note(const char* what) {
        if (gTrace) gTrace->push_back(gameObject()->name + "." + what);
    }
};

// Counts before it throws, so the count proves that later frames still call a component which has
// failed before.
class Thrower : public Component {
public:
    int updates = 0;
    void Update() override {
        ++updates;
        throw std::runtime_error("boom");
    }
};

// Overrides no callback, so it must leave no gap or entry in a pass; it also serves as a plain
// target for lookups.
class Marker : public Component {};
// Takes the update pass through its base's override only.
class InheritsRecorder : public Recorder {};
// Writes its own label instead of "LateUpdate", so its entry can be told from that of a Recorder
// on the same object.
class LateOnly : public Component {
public:
    void LateUpdate() override {
        if (gTrace) gTrace->push_back(gameObject()->name + ".LateOnly");
    }
};
// In its Update, switches off a component and an object that come after it.
class Switcher : public Component {
public:
    Component* component = nullptr;
    GameObject* object = nullptr;
    void Update() override {
        if (component) component->SetEnabled(false);
        if (object) object->SetActive(false);
    }
};
// Not a Component itself, so finding one means crossing from the component to an unrelated base
// class.
class IFace {
public:
    virtual ~IFace() = default;
    virtual int Value() const = 0;
};
class Impl : public Component, public IFace {
public:
    int Value() const override { return 7; }
};

class SceneTest : public EngineTest {
protected:
    std::vector<std::string> trace;
    void SetUp() override {
        EngineTest::SetUp();
        gTrace = &trace;
    }
    void TearDown() override {
        // The base teardown runs while gTrace still points at a live vector, so callbacks fired
        // during it have somewhere to write. Clearing the pointer comes last.
        EngineTest::TearDown();
        gTrace = nullptr;
    }
};
}  // namespace

TEST_F(SceneTest, CallbacksRunInFrameOrder) {
    GameObject* a = GameObject::Create("a");
    a->AddComponent<Recorder>();
    // On an active object both callbacks run inside AddComponent, before any frame; Start waits
    // for the first frame.
    EXPECT_EQ(trace, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    trace.clear();
    // 0.02 s of game time: exactly one fixed step before Update.
    Frames(1, 0.02f);
    EXPECT_EQ(trace, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    trace.clear();
    Frames(1, 0.01f);  // no fixed step this frame
    EXPECT_EQ(trace, (std::vector<std::string>{"a.Update", "a.LateUpdate"}));
}

// Each pass reaches every component whose class overrides its callback (through a base too), in
// the order they were added, and none that was switched off earlier in the same pass.
TEST_F(SceneTest, EachPassReachesItsComponentsInOrderAndSkipsTheSwitchedOff) {
    // The switcher is added first, so whatever it turns off still has its turn ahead in the same
    // pass.
    GameObject* a = GameObject::Create("a");
    auto* switcher = a->AddComponent<Switcher>();
    a->AddComponent<Marker>();
    GameObject* b = GameObject::Create("b");
    b->AddComponent<LateOnly>();
    b->AddComponent<InheritsRecorder>();
    GameObject* c = GameObject::Create("c");
    auto* offLater = c->AddComponent<Recorder>();
    GameObject* d = GameObject::Create("d");
    d->AddComponent<Recorder>();
    GameObject* e = GameObject::Create("e");
    e->AddComponent<Recorder>();
    // This frame gets every Start out of the way and leaves half a fixed step pending. The 0.02 s
    // frame after it makes 0.03 s in all: one step, with half a step left again.
    Frames(1, 0.01f);
    trace.clear();
    Frames(1, 0.02f);
    // One callback goes through all objects before the next begins. On b, LateOnly precedes the
    // Recorder because it was added first.
    EXPECT_EQ(trace,
              (std::vector<std::string>{"b.FixedUpdate", "c.FixedUpdate", "d.FixedUpdate", "e.FixedUpdate",
                                        "b.Update", "c.Update", "d.Update", "e.Update", "b.LateOnly",
                                        "b.LateUpdate", "c.LateUpdate", "d.LateUpdate", "e.LateUpdate"}));
    // The frames below are half a fixed step: a step falls in every other one; left out here.
    auto noSteps = [&] {
        // This erases from the trace itself, not from a copy.
        std::erase_if(trace, [](const std::string& t) { return t.ends_with(".FixedUpdate"); });
        return trace;
    };
    switcher->component = offLater;
    switcher->object = d;
    trace.clear();
    Frames(1, 0.01f);
    // Both OnDisable entries come first because they fire at once, inside the switcher's Update.
    // After that c and d are missing from Update and also from the LateUpdate pass of the same
    // frame.
    EXPECT_EQ(noSteps(), (std::vector<std::string>{"c.OnDisable", "d.OnDisable", "b.Update", "e.Update",
                                                   "b.LateOnly", "b.LateUpdate", "e.LateUpdate"}));
    // Switched on again, they take their places back.
    switcher->component = nullptr, switcher->object = nullptr;
    // Both are switched on before the trace is cleared, so their OnEnable entries stay out of the
    // comparison. In the next frame c and d must run between b and e again, not after them, and
    // without a second Start.
    offLater->SetEnabled(true);
    d->SetActive(true);
    trace.clear();
    Frames(1, 0.01f);
    EXPECT_EQ(noSteps(),
              (std::vector<std::string>{"b.Update", "c.Update", "d.Update", "e.Update", "b.LateOnly",
                                        "b.LateUpdate", "c.LateUpdate", "d.LateUpdate", "e.LateUpdate"}));
}

TEST_F(SceneTest, FixedStepsFollowScaledTime) {
    GameObject* a = GameObject::Create("a");
    a->AddComponent<Recorder>();
    // Besides running Start, this frame leaves most of a step pending. The counts below then sit
    // well away from a step boundary, where rounding could add or lose one.
    Frames(1);
    auto count = [&] { return std::count(trace.begin(), trace.end(), "a.FixedUpdate"); };
    trace.clear();
    Frames(60);  // one second: 50 steps
    EXPECT_EQ(count(), 50);
    trace.clear();
    Time::SetTimeScale(0.0f);
    Frames(60);
    EXPECT_EQ(count(), 0);
    Time::SetTimeScale(0.5f);
    trace.clear();
    Frames(60);
    // Half speed turns one second of frames into 0.5 s of game time, and 0.5 / 0.02 is 25 steps.
    EXPECT_EQ(count(), 25);
    // A stalled frame is capped: no burst of steps.
    Time::SetTimeScale(1.0f);
    trace.clear();
    Frames(1, 5.0f);
    // Uncapped, 5 s would give 250 steps. This is an upper bound because time left from earlier
    // frames can add a step.
    EXPECT_LE(count(), 17);
    EXPECT_NEAR(Time::unscaledDeltaTime(), Time::maximumDeltaTime(), 1e-6);
}

TEST_F(SceneTest, DeferredDestroyEmptiesRefsAtFrameEnd) {
    GameObject* parent = GameObject::Create("parent");
    parent->AddComponent<Recorder>();
    GameObject* child = GameObject::Create("child", &parent->transform());
    child->AddComponent<Recorder>();
    // Only the parent is destroyed below; the references to the child and its component must empty
    // along with it.
    Ref<GameObject> rp(parent), rc(child);
    Ref<Recorder> rrec(child->GetComponent<Recorder>());
    Frames(1);
    trace.clear();
    Destroy(parent);
    EXPECT_TRUE(rp);  // still there until the end of the frame
    Frames(1);
    EXPECT_FALSE(rp);
    EXPECT_FALSE(rc);
    EXPECT_FALSE(rrec);
    // The frame's callbacks ran, then the leaving ones: children first.
    std::vector<std::string> tail(trace.end() - 4, trace.end());
    // Each object finishes its own OnDisable and OnDestroy before the next one begins.
    EXPECT_EQ(tail, (std::vector<std::string>{"child.OnDisable", "child.OnDestroy", "parent.OnDisable",
                                              "parent.OnDestroy"}));
}

TEST_F(SceneTest, ActivationCascadesAndWakesLate) {
    GameObject* root = GameObject::Create("root");
    GameObject* kid = GameObject::Create("kid", &root->transform());
    root->SetActive(false);
    kid->AddComponent<Recorder>();
    EXPECT_TRUE(trace.empty());  // inactive: no Awake yet
    EXPECT_FALSE(kid->activeInHierarchy());
    EXPECT_TRUE(kid->activeSelf());
    root->SetActive(true);
    // The Awake held back while the root was inactive is delivered inside SetActive, without
    // waiting for a frame.
    EXPECT_EQ(trace, (std::vector<std::string>{"kid.Awake", "kid.OnEnable"}));
    trace.clear();
    root->SetActive(false);
    EXPECT_EQ(trace, (std::vector<std::string>{"kid.OnDisable"}));
    trace.clear();
    Frames(2);
    EXPECT_TRUE(trace.empty());
    // Disabling one component only stops that component.
    root->SetActive(true);
    // Start has still not run: the two frames above passed while the object was inactive, and the
    // component is off again before the next one.
    kid->GetComponent<Recorder>()->SetEnabled(false);
    trace.clear();
    Frames(1);
    EXPECT_TRUE(trace.empty());
    // Switched off before its first frame and on again frames later: it starts then, once.
    kid->GetComponent<Recorder>()->SetEnabled(true);
    trace.clear();
    Frames(2);
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.front(), "kid.Start");
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "kid.Start"), 1);
    // Two updates in two frames show that Start and the first Update share a frame.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "kid.Update"), 2);
}

TEST_F(SceneTest, LookupsByNamePathTagAndInterface) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b", &a->transform());
    GameObject* c = GameObject::Create("c", &b->transform());
    c->tag = "Enemy";
    c->AddComponent<Impl>();
    b->AddComponent<Marker>();
    EXPECT_EQ(a->transform().Find("b/c"), &c->transform());
    EXPECT_EQ(a->transform().Find("b/x"), nullptr);
    EXPECT_EQ(GameObject::Find("a/b/c"), c);
    EXPECT_EQ(GameObject::Find("/b/c"), nullptr);  // b is no root
    // A bare name matches at any depth, while a path has to begin at a root.
    EXPECT_EQ(GameObject::Find("c"), c);
    EXPECT_EQ(GameObject::FindWithTag("Enemy"), c);
    EXPECT_EQ(a->GetComponentInChildren<IFace>()->Value(), 7);
    // The search goes upwards: c has no Marker, so its parent's is found.
    EXPECT_EQ(c->GetComponentInParent<Marker>(), b->GetComponent<Marker>());
    Ref<IFace> ref(c->GetComponent<IFace>());
    EXPECT_TRUE(ref);
    b->SetActive(false);
    EXPECT_EQ(a->GetComponentInChildren<IFace>(), nullptr);
    // Passing true includes inactive objects, which the plain call above skips.
    EXPECT_NE(a->GetComponentInChildren<IFace>(true), nullptr);
    EXPECT_EQ(GameObject::Find("c"), nullptr);  // inactive objects are not found
    DestroyImmediate(c);
    // DestroyImmediate empties the reference without a frame passing, even one held through the
    // interface.
    EXPECT_FALSE(ref);
}

TEST_F(SceneTest, TransformPlacementAndSiblings) {
    GameObject* p = GameObject::Create("p");
    p->transform().SetPosition({10, 0, 0});
    p->transform().SetEulerAngles({0, 90, 0});
    p->transform().SetLocalScale({2, 2, 2});
    GameObject* c = GameObject::Create("c", &p->transform());
    c->transform().SetLocalPosition({0, 0, 1});
    // Local +z of a parent turned 90 degrees about y points along world +x; scale 2.
    Vector3 w = c->transform().position();
    // The local offset 1 times scale 2 is 2 along +x; added to the parent's 10 it gives 12.
    EXPECT_NEAR(w.x, 12, 1e-4);
    EXPECT_NEAR(w.z, 0, 1e-4);
    // Reparenting keeps the world placement.
    c->transform().SetParent(nullptr, true);
    EXPECT_NEAR(c->transform().position().x, 12, 1e-4);
    EXPECT_NEAR(c->transform().lossyScale().x, 2, 1e-4);
    c->transform().SetParent(&p->transform(), false);
    // With false the local values stay as they are, so the former world x of 12 is now read as a
    // local x and the object moves in the world.
    EXPECT_NEAR(c->transform().localPosition().x, 12, 1e-4);
    GameObject* d = GameObject::Create("d", &p->transform());
    GameObject* e = GameObject::Create("e", &p->transform());
    e->transform().SetAsFirstSibling();
    EXPECT_EQ(p->transform().GetChild(0), &e->transform());
    // The children were c, d, e; moving e to the front makes them e, c, d, which puts d at index
    // 2.
    EXPECT_EQ(d->transform().GetSiblingIndex(), 2);
    // No cycles.
    p->transform().SetParent(&d->transform());
    // Here d is a child of p, so the request is refused and p stays a root.
    EXPECT_EQ(p->transform().parent(), nullptr);
}

TEST_F(SceneTest, TemplatesWakeAfterBuildAndKeepActiveFlags) {
    Resources::RegisterTemplate("Prefabs/Test/Thing", [](GameObject& root) {
        root.AddComponent<Recorder>();
        GameObject* hidden = GameObject::Create("hidden", &root.transform());
        hidden->SetActive(false);
        hidden->AddComponent<Recorder>();
        // Nothing has woken while building.
        EXPECT_TRUE(gTrace->empty());
    });
    GameObject* go = Resources::Instantiate("Prefabs/Test/Thing");
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->name, "Thing(Clone)");
    // Only the root wakes, and it already has its clone name by then. The hidden child's Recorder
    // stays silent because its object was switched off during the build.
    EXPECT_EQ(trace, (std::vector<std::string>{"Thing(Clone).Awake", "Thing(Clone).OnEnable"}));
    EXPECT_FALSE(go->transform().Find("hidden")->gameObject()->activeSelf());
    EXPECT_EQ(Resources::Instantiate("Prefabs/Test/Missing"), nullptr);
    // Registered templates are shared state, so they are removed before another test can meet
    // them.
    Resources::ClearTemplates();
}

TEST_F(SceneTest, CallbackErrorsAreLoggedAndTheGameGoesOn) {
    LogCapture cap;
    GameObject* go = GameObject::Create("bad");
    auto* t = go->AddComponent<Thrower>();
    Frames(3);
    EXPECT_EQ(t->updates, 3);
    EXPECT_TRUE(cap.Contains("bad: boom"));
}

TEST_F(SceneTest, LevelSceneIsReplacedWholePersistentSurvives) {
    GameObject* keeper = GameObject::CreateIn(SceneManager::PersistentScene(), "keeper");
    Ref<GameObject> rk(keeper);
    int builds = 0;
    // The first function prepares the data, the second receives it and builds the objects.
    // Parentless objects created during the build become roots of the scene being built.
    SceneManager::RegisterScene(
        "lvl", SceneDefinition{[] { return std::make_shared<int>(5); },
                               [&](Scene& s, std::shared_ptr<void> data) {
                                   ++builds;
                                   EXPECT_EQ(*static_cast<int*>(data.get()), 5);
                                   GameObject::Create("thing")->AddComponent<Recorder>();
                                   EXPECT_EQ(GameObject::Find("thing"), nullptr);  // not loaded yet
                                   EXPECT_EQ(s.roots().size(), 1u);
                               }});
    ASSERT_TRUE(SceneManager::LoadScene("lvl"));
    Ref<GameObject> first(GameObject::Find("thing"));
    // LoadScene finishes before it returns, so the object can be found without running a frame.
    ASSERT_TRUE(first);
    EXPECT_EQ(trace.front(), "thing.Awake");
    // Parentless objects created now go with the level.
    EXPECT_EQ(GameObject::Create("spawned")->scene(), SceneManager::LevelScene());

    auto op = SceneManager::LoadSceneAsync("lvl");
    op->allowSceneActivation = false;
    // The sleep lets real time pass between frames, and the limit of 2000 rounds ends the wait if
    // progress never reaches 0.9.
    for (int i = 0; i < 2000 && op->progress() < 0.9f; ++i) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    Frames(3);
    EXPECT_FALSE(op->isDone());  // held
    // While activation is held, the old level stays alive.
    EXPECT_TRUE(first);
    op->allowSceneActivation = true;
    Frames(1);
    EXPECT_TRUE(op->isDone());
    // A single frame makes the swap: the old object's reference is empty, yet the same name finds
    // its replacement.
    EXPECT_FALSE(first);
    EXPECT_TRUE(GameObject::Find("thing"));
    EXPECT_TRUE(rk);
    // One build for the direct load and one for the asynchronous load.
    EXPECT_EQ(builds, 2);
    EXPECT_FALSE(SceneManager::LoadScene("nope"));
}
