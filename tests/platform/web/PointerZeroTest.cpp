#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/web/PointerZero.h"

using platform::Input;
using platform::Vector2;
using platform::web::PointerZero;
using Phase = PointerZero::Phase;

namespace {

// What the game saw of pointer 0 over a run of frames.
struct Seen {
    int downs = 0, ups = 0;
};

class PointerZeroTest : public ::testing::Test {
protected:
    void SetUp() override { Input::Feed::Reset(); }
    void TearDown() override { Input::Feed::Reset(); }
    // Ends a frame: counts its edges, then starts the next.
    void Frame() {
        seen.downs += Input::GetMouseButtonDown(0);
        seen.ups += Input::GetMouseButtonUp(0);
        Input::Feed::BeginFrame();
    }
    PointerZero p;
    Seen seen;
};

TEST_F(PointerZeroTest, ATouchAndTheBrowsersMouseCopiesAreOnePressDragAndRelease) {
    p.Finger(Phase::Down, 7, {100, 200}, 1000);
    p.Mouse(Phase::Down, 0, {100, 200}, 1001, false);  // the browser's copy
    Frame();
    p.Finger(Phase::Move, 7, {130, 200}, 1016);
    p.Mouse(Phase::Move, 0, {400, 400}, 1017, false);
    EXPECT_EQ(Input::mouseDelta().x, 30.f);
    EXPECT_TRUE(Input::GetMouseButton(0));
    Frame();
    p.Finger(Phase::Up, 7, {130, 210}, 1032);
    p.Mouse(Phase::Up, 0, {130, 210}, 1033, false);
    Frame();
    p.Mouse(Phase::Down, 0, {1, 1}, 1100, true);  // SDL's own copy, marked as such
    Frame();
    EXPECT_EQ(seen.downs, 1);
    EXPECT_EQ(seen.ups, 1);
    EXPECT_EQ(Input::mousePosition().x, 130.f);
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(PointerZeroTest, ASecondFingerOrTheMouseCannotTakeAHeldPointer) {
    p.Finger(Phase::Down, 1, {10, 10}, 0);
    p.Finger(Phase::Down, 2, {500, 500}, 5);
    p.Finger(Phase::Move, 2, {600, 600}, 20);
    p.Finger(Phase::Up, 2, {600, 600}, 30);  // the second finger's release is not the pointer's
    Frame();
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition().x, 10.f);
    p.Finger(Phase::Up, 1, {12, 10}, 40);
    Frame();
    // Long after the touch the mouse is a pointer of its own again.
    p.Mouse(Phase::Down, 0, {50, 50}, 40 + PointerZero::kMouseAfterTouchMs + 1, false);
    p.Finger(Phase::Down, 3, {70, 70}, 2000);  // a finger while the mouse holds it
    Frame();
    p.Mouse(Phase::Up, 0, {55, 50}, 3000, false);
    Frame();
    EXPECT_EQ(seen.downs, 2);
    EXPECT_EQ(seen.ups, 2);
}

TEST_F(PointerZeroTest, ALostPointerIsReleasedSoTheNextPressCounts) {
    p.Mouse(Phase::Down, 0, {20, 20}, 0, false);
    Frame();
    p.Cancel();
    Frame();
    p.Mouse(Phase::Up, 0, {20, 20}, 10, false);  // its late release changes nothing
    p.Mouse(Phase::Down, 0, {30, 30}, 20, false);
    Frame();
    EXPECT_EQ(seen.downs, 2);
    EXPECT_EQ(seen.ups, 1);
}

}  // namespace
