#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Math.h"

namespace platform {
struct AnimatorController;
class GameObject;
class Model;
}  // namespace platform

namespace content {

// A species as its data file under assets/templates/ describes it.
struct AnimalTemplate {
    std::string name;
    bool bird = false;
    float wanderSpeed = 1.f, fleeSpeed = 4.f;
    float wanderAniSpeedRatio = 1.f, fleeAniSpeedRatio = 1.f;  // ground
    float flyspeedwithflyanispeed = 1.f;                       // birds
    float angleMovein = 40.f;
    int mpf = 200;
    bool notHaveHitedAni = false, notHaveIdleAni = false, notHaveAttackAni = false;
    std::map<std::string, std::string> sounds;  // field name -> resource path under Audio/
    std::string animator;                       // controller resource path
    struct Clip {
        std::string clip;
        float length = 1.f;
    };
    std::map<std::string, Clip> clips;  // state name -> clip
    platform::Vector3 healthBarOffset{0.f, 2.f, 0.f};
    // Flight (birds).
    float flightHeight = 10.f, angleRange = 30.f, minflyLength = 8.f, maxflyLength = 16.f;
    // Colliders: the body (capsule for ground animals, sphere for birds) and the head sphere.
    std::string bodyTag = "Enemy";
    float bodyRadius = 0.5f, bodyHeight = 1.f;
    platform::Vector3 bodyCenter{0.f};
    float headRadius = 0.f;
    platform::Vector3 headCenter{0.f};
    std::string headBone;  // the model's joint the head sphere rides on (empty: it stays put)
    // Hit shapes along the model's bones besides the head ("spine", "neck"): capsules from `from`
    // to `to` (model space, rest pose) that move with `bone`.
    struct BoneShape {
        std::string name, bone;
        float radius = 0.f;
        platform::Vector3 from{0.f}, to{0.f};
    };
    std::vector<BoneShape> boneShapes;
    // The skinned model (a .glb under assets/models/); its clips are named by `clips`.
    std::string modelFile;

    // Throws platform::GameError naming `where` and the field on bad input.
    static AnimalTemplate Parse(const std::string& text, const std::string& where);
    std::string ResourcePath() const;
};

// Builds one animal from its template onto `root` (the template builder's root object); without
// a model (it failed to load, already reported) the animal is built unseen but whole.
void BuildSpecies(const AnimalTemplate& t, std::shared_ptr<const platform::AnimatorController> controller,
                  std::shared_ptr<const platform::Model> model, platform::GameObject& root);

// The species' model alone (animator and model, no behaviour, colliders or sounds), for galleries.
void BuildDisplayAnimal(const AnimalTemplate& t,
                        std::shared_ptr<const platform::AnimatorController> controller,
                        std::shared_ptr<const platform::Model> model, platform::GameObject& root);
inline std::string DisplayAnimalPath(const std::string& name) { return "Display/Animals/" + name; }

// Registers every species file under assets/templates/: ground animals at
// "EnemyPrefab/My/GroundAnimal/<name>_fixed", birds at "EnemyPrefab/My/Bird/<name>_fixed". A file
// that fails to parse is logged with what was wrong and skipped; a model that is missing or broken,
// or lacks a clip the template names, is logged naming its file. Returns how many registered.
int RegisterAnimalTemplates();
// Reads every registered species' model now (each is otherwise read when the species is first
// built), logging what is missing or broken: the asset check.
void LoadSpeciesModels();

}  // namespace content
