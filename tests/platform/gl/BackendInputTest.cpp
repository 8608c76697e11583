// The desktop backend in-process on SDL's off-screen driver: window events become Input and
// engine notifications, and a frame renders.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/gl/GlBackend.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Screen.h"
#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

using namespace platform;

namespace {

// Counts both directions of each notification separately, so a lost call cannot be hidden by an
// extra one the other way.
struct Notes : Component {
    int focusLost = 0, focusGained = 0, paused = 0, resumed = 0;
    void OnApplicationFocus(bool f) override { (f ? focusGained : focusLost)++; }
    void OnApplicationPause(bool p) override { (p ? paused : resumed)++; }
};

class BackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Engine and Input state is shared by the whole process; without these resets, objects or
        // held keys from an earlier test would carry over.
        Engine::Instance().Reset();
        Input::Feed::Reset();
        // SDL picks its video driver when its video part starts, so this must be set before the
        // window is opened.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        backend_ = gl::CreateGlBackend();
        WindowOptions o;
        o.allowOffscreen = true;
        o.vsync = false;
        std::string error;
        // A machine without OpenGL skips the test instead of failing it. TearDown still runs after
        // a skip.
        if (!backend_->Open(o, error)) GTEST_SKIP() << "no GL context here: " << error;
    }
    void TearDown() override {
        // Scene objects are cleared while the backend still exists; only then is it destroyed.
        Engine::Instance().Reset();
        backend_.reset();
        unsetenv("SDL_VIDEODRIVER");
    }
    // SDL copies the event into its queue, so callers may change and push the same struct again. A
    // result of 1 means queued; 0 means filtered out and a negative value is an error.
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static SDL_Event Window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }
    std::unique_ptr<RenderBackend> backend_;
};

TEST_F(BackendTest, MouseWheelAndKeysReachInput) {
    // SetUp leaves the window size alone, so these are the defaults of WindowOptions; the flipped
    // y values below depend on the 960.
    EXPECT_EQ(Screen::width(), 540);
    EXPECT_EQ(Screen::height(), 960);
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 100;
    down.button.y = 200;
    Push(down);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_KP_PLUS;
    Push(key);
    key.key.keysym.sym = SDLK_KP_MINUS;
    Push(key);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    // SDL carries the wheel movement both as a whole number and as a float, so both are filled
    // with the same amount.
    wheel.wheel.y = 2;
    wheel.wheel.preciseY = 2;
    Push(wheel);
    // One call takes in the whole queue. Its result says whether the game should go on, and
    // SDL_QUIT makes it false.
    ASSERT_TRUE(backend_->PumpEvents());
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    // SDL counts from the top left; the game from the bottom left.
    EXPECT_EQ(Input::mousePosition(), Vector2(100, 960 - 200));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::KeypadPlus));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::KeypadMinus));
    EXPECT_FLOAT_EQ(Input::mouseScrollDelta(), 2.0f);

    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 130;
    move.motion.y = 180;
    Push(move);
    // Copied from the press so that the release names the same button.
    SDL_Event up = down;
    up.type = SDL_MOUSEBUTTONUP;
    up.button.x = 130;
    up.button.y = 180;
    Push(up);
    key.type = SDL_KEYUP;
    // Only plus is released. Minus gets no event in this round and must still count as held below.
    key.key.keysym.sym = SDLK_KP_PLUS;
    Push(key);
    ASSERT_TRUE(backend_->PumpEvents());
    EXPECT_FALSE(Input::GetMouseButtonDown(0));  // last frame's edge is gone
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), Vector2(130, 780));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::KeypadPlus));
    EXPECT_TRUE(Input::GetKey(KeyCode::KeypadMinus));
}

TEST_F(BackendTest, FocusMinimiseAndCloseBecomeNotifications) {
    auto* notes = GameObject::Create("notes")->AddComponent<Notes>();
    Engine::Instance().Frame(1.0f / 60.0f);
    Push(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    Push(Window(SDL_WINDOWEVENT_MINIMIZED));
    Push(Window(SDL_WINDOWEVENT_RESTORED));
    Push(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
    // No frame runs between this call and the checks, so the notifications are delivered from
    // inside PumpEvents. Minimising pauses and restoring resumes, apart from the focus counts.
    ASSERT_TRUE(backend_->PumpEvents());
    EXPECT_EQ(notes->focusLost, 1);
    EXPECT_EQ(notes->paused, 1);
    EXPECT_EQ(notes->resumed, 1);
    EXPECT_EQ(notes->focusGained, 1);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    EXPECT_FALSE(backend_->PumpEvents());
}

TEST_F(BackendTest, AFrameRendersAndSavesAPicture) {
    GameObject* cam = GameObject::Create("cam");
    cam->tag = "MainCamera";
    cam->transform().SetPosition({0, 1, -5});
    cam->AddComponent<Camera>();
    for (int i = 0; i < 30; ++i) {  // thirty boxes, one instanced draw
        GameObject* box = GameObject::Create("box");
        // Six columns one unit apart and five rows 0.6 apart: box 13 is in column 1, row 2, at x
        // -1.5 and y 1.2. At 0.4 units a side, the boxes do not overlap.
        box->transform().SetPosition({(i % 6) - 2.5f, (i / 6) * 0.6f, 3});
        box->AddComponent<MeshRenderer>()->mesh.size = {0.4f, 0.4f, 0.4f};
    }
    Engine::Instance().Frame(1.0f / 60.0f);
    backend_->Render();
    RenderStats s = backend_->stats();
    EXPECT_EQ(s.cameras, 1);
    // Twelve triangles to a box make 360; it is a lower bound because other things drawn may add
    // to it.
    EXPECT_GE(s.triangles, 30 * 12);
    EXPECT_LE(s.drawCalls, 4);  // shadow casters, sky, the boxes (and nothing for an empty UI)
    // The process id keeps test runs at the same time from writing to one file.
    auto path =
        std::filesystem::temp_directory_path() / ("trailscope-backend-" + std::to_string(getpid()) + ".png");
    std::string error;
    ASSERT_TRUE(backend_->SaveScreenshot(path.string(), error)) << error;
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    std::filesystem::remove(path);
    // The folder does not exist, so saving must return false and name the path in error rather
    // than throw.
    EXPECT_FALSE(backend_->SaveScreenshot("/proc/no/such/dir/x.png", error));
    EXPECT_NE(error.find("x.png"), std::string::npos);
}

}  // namespace
