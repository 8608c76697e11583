#pragma once
#include <functional>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {
class Image;
class Text;
}  // namespace platform

namespace content {

// What a rewarded "video" looks like in this build (there is no ad network): a full-screen card
// of the game's own art over everything, a countdown on the real clock and a close button.
// Closing it before the countdown ends earns nothing; at the end it closes itself, rewarded.
// Built from assets/ui/SponsorCard.json.
class SponsorCard : public platform::Component {
public:
    float seconds = 15, remaining = 15;
    std::function<void(bool watchedToEnd)> done;

    void Awake() override;
    void Update() override;
    void Close(bool watchedToEnd);

private:
    void Show();
    platform::Ref<platform::Text> countdown_;
    platform::Ref<platform::Image> fill_;
};

// The ad SDK's presenter (the card under the menu canvas) and the level's ambience for the ad
// manager. Call once after the layouts are registered.
void InstallAdContent();

}  // namespace content
