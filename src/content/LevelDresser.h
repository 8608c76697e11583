#pragma once
#include <cstdint>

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
    // Dresses a new level one step a frame (its look, then trees, rocks and grass), so that no
    // frame of the load fade carries the whole of it.
    void LateUpdate() override;
    // True once the level in force has its whole look (a level without a description needs none).
    bool Dressed() const;
    // All the steps at once.
    void Dress(game::LevelSceneDescription& level);

    static constexpr int kSteps = 4;

private:
    void DressStep(game::LevelSceneDescription& level, int step);

    platform::Ref<game::LevelSceneDescription> dressed_;
    platform::Ref<platform::GameObject> look_;    // the level's "Look" object, the steps' parent
    int nextStep_ = kSteps;                       // the step the dressed level takes next
    std::uint64_t lookedAt_ = ~std::uint64_t{0};  // the structure version last searched at
};

}  // namespace content
