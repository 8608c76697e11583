/*
 * Builds a small UI scene for each test and drives it with simulated pointer input. A test places
 * widgets with Box, feeds the pointer with Press, Move or Release, and calls Step so that a frame
 * handles it. The input feed and the screen size are static state, so they are set on the way in
 * and again on the way out.
 */
#pragma once
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineFixture.h"

// A headless engine with a 1080x1920 window, one scaled canvas and an event system. Input is
// fed between frames: Press/Move/Release then Step().
class UiTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        platform::Input::Feed::Reset();
        // Set before the canvas and its scaler are created, so they start out with this size.
        platform::Canvas::SetScreenSize({1080, 1920});
        canvasGo = platform::GameObject::Create("Canvas");
        canvasGo->AddComponent<platform::RectTransform>();
        canvasGo->AddComponent<platform::CanvasScaler>();
        canvas = canvasGo->AddComponent<platform::Canvas>();
        platform::GameObject::Create("EventSystem")->AddComponent<platform::EventSystem>();
    }
    void TearDown() override {
        platform::Input::Feed::Reset();
        EngineTest::TearDown();
        platform::Canvas::SetScreenSize({1080, 1920});
    }

    static void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            platform::Engine::Instance().Frame(1.0f / 60.0f);
            // The feed moves to its next frame only after the engine has run, so input fed before
            // Step is still current while that frame handles it.
            platform::Input::Feed::BeginFrame();
        }
    }
    static void Press(platform::Vector2 p) { platform::Input::Feed::PointerDown(p); }
    static void Move(platform::Vector2 p) { platform::Input::Feed::PointerMove(p); }
    static void Release(platform::Vector2 p) { platform::Input::Feed::PointerUp(p); }
    static void Tap(platform::Vector2 p) {
        Press(p);
        // Press and release fall in separate frames, so the event system sees the pointer held
        // before it is let go. One tap costs two frames.
        Step();
        Release(p);
        Step();
    }

    // A widget with an image under `parent`: point anchors at the centre.
    platform::GameObject* Box(const char* name, platform::Transform* parent, platform::Vector2 pos,
                              platform::Vector2 size) {
        // A null parent means the canvas itself.
        platform::GameObject* go =
            platform::RectTransform::Create(name, parent ? parent : &canvasGo->transform());
        auto* rt = platform::RectTransform::Of(go);
        // Because the anchors meet in one point, the size delta is the widget's whole size and the
        // position is its offset from that point.
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(pos);
        go->AddComponent<platform::Image>();
        return go;
    }

    platform::GameObject* canvasGo = nullptr;
    platform::Canvas* canvas = nullptr;
};
