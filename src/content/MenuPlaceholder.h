#pragma once
#include <string>

#include "platform/render/UiRenderList.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {
class DisplaySlot;
class GameObject;
class Text;
}  // namespace platform

namespace content {

// Stands in for the main menu until it exists. Its layout is assets/ui/MenuPlaceholder.json:
// the title, the player's money and the current level on a card at the top, and a small live
// picture of a display model (a display slot's camera) at the bottom right. The component binds
// the two labels and the slot, puts the model on the slot's stage and keeps the texts current.
class MenuPlaceholder : public platform::Component {
public:
    // Where the layout puts the card and the picture in a window of that size (screen pixels from
    // the bottom left), so a test can find what it should see where.
    static platform::UiRect PanelRect(int screenW, int screenH);
    static platform::UiRect PreviewRect(int screenW, int screenH);
    // Colours the layout gives the title and the picture's background.
    static constexpr platform::Color kTitleColor{1.0f, 0.80f, 0.20f, 1.0f};
    static constexpr platform::Color kPreviewBackground{0.15f, 0.12f, 0.22f, 1.0f};

    // Registers the component under its name for layout files.
    static void RegisterForLayouts();

    void Awake() override;
    void Update() override;

    platform::DisplaySlot* preview() const { return preview_.get(); }

private:
    platform::Ref<platform::Text> money_, level_;
    platform::Ref<platform::DisplaySlot> preview_;
    platform::Ref<platform::GameObject> model_;
};

}  // namespace content
