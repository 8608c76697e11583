#pragma once
#include <string>

#include "core/UIBase.h"
#include "platform/scene/Ref.h"
#include "platform/tween/Tween.h"

namespace platform {
class Image;
class RectTransform;
class Text;
}  // namespace platform

namespace game {

// A short message that slides up from the lower screen and fades; shown beside the panel stack.
// It runs on unscaled time, so it plays while the game is paused. assets/ui/TipsPanel.json.
class TipsPanel : public UIBase {
public:
    static inline std::string tipsStr;  // the message to show next
    // Extra seconds the next message stays up before it fades (one the player must read);
    // taken by that message.
    static inline float holdSeconds = 0;

    platform::Ref<platform::Text> tipsText;
    platform::Ref<platform::Image> image;
    platform::TweenPtr tw;  // the slide-in, made once and replayed

    void Awake() override;
    void Start() override;
    void OnEnter() override;
    void OnExit() override;

private:
    void FadeOut();
    float hold_ = 0;
    platform::RectTransform* BodyRect() const;
};

}  // namespace game
