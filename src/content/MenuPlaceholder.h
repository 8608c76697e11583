#pragma once
#include <memory>
#include <string>

#include "platform/render/UiRenderList.h"
#include "platform/scene/Component.h"

namespace platform {
class RenderTexture;
}

namespace content {

// Stands in for the main menu until it exists: the title, the player's money and the current
// level on a panel at the top, and a small live picture of a display model (a render-texture
// camera) at the bottom right.
class MenuPlaceholder : public platform::Component {
public:
    // Layout as fractions of the screen, so a test can find what it should see where.
    static platform::UiRect PanelRect(int screenW, int screenH);
    static platform::UiRect PreviewRect(int screenW, int screenH);
    static constexpr platform::Color kPanelColor{0.08f, 0.10f, 0.12f, 0.82f};
    static constexpr platform::Color kTitleColor{1.0f, 0.80f, 0.20f, 1.0f};
    static constexpr platform::Color kPreviewBackground{0.15f, 0.12f, 0.22f, 1.0f};

    void Awake() override;
    void Update() override;
    void LateUpdate() override;

    const std::shared_ptr<platform::RenderTexture>& previewTexture() const { return preview_; }

private:
    std::shared_ptr<platform::RenderTexture> preview_;
    platform::GameObject* model_ = nullptr;
    std::string moneyText_ = "Money 0";
    std::string levelText_ = "Level 1";
};

}  // namespace content
