#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace game {
class LevelSceneDescription;
}

namespace content {

// Gives each level scene its look when it loads: the terrain mesh coloured by height and slope,
// tree models (assets/render/trees.json), boulders (assets/models/nature/), the lights' colours, sky, fog and
// the weather emitters. Lives in the start-up scene; what it adds sits under the level's root and leaves with
// it.
class LevelDresser : public platform::Component {
public:
    // Reads render/trees.json and looks for every model file it names; each problem is an error
    // line naming the file and the tree kind (the asset check).
    static void CheckTreeModels();

public:
    // Until the start point moves the menu camera, the dresser puts it at the player's place.
    bool placeMenuCamera = true;

    void Awake() override;
    void LateUpdate() override;
    // True once the level in force has its look (a level without a description needs none).
    bool Dressed() const;
    void Dress(game::LevelSceneDescription& level);

private:
    platform::Ref<game::LevelSceneDescription> dressed_;
    std::uint64_t lookedAt_ = ~std::uint64_t{0};  // the structure version last searched at
};

}  // namespace content
