/*
 * Builds the trophy page's cups out of simple coloured meshes, one display slot for each row of
 * trophy data. BuildTrophyDisplays sets up the slot and a holder on its stage, BuildCup fills the
 * holder through Part, and MetalOf picks the colour from the trophy's place in the list. Slots are
 * configured while inactive and woken last.
 */
#include "content/TrophyModels.h"

#include <string>

#include "data/DataManager.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/DisplaySlot.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"

namespace content {

using namespace platform;

namespace {

// The slot, the holder and the cup's parts must agree on this layer.
constexpr int kLayer = 10;

// Position and angles are in the parent's space, so turning the holder turns the whole cup.
void Part(Transform& parent, MeshKind kind, Vector3 size, Vector3 pos, Color c, Vector3 euler = {0, 0, 0}) {
    GameObject* go = GameObject::Create("Part", &parent);
    go->layer = kLayer;
    go->transform().SetLocalPosition(pos);
    go->transform().SetLocalEulerAngles(euler);
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh.kind = kind;
    r->mesh.size = size;
    r->mesh.segments = 24;
    r->material.color = c;
    r->castShadows = false;
}

// Bronze for the first trophies, silver in the middle, gold for the last ones.
Color MetalOf(int n, int count) {
    // Spreads 1 to count over 0 to 1. With a count of 7, trophies 1 to 3 give 0 to 0.33 (bronze),
    // 4 and 5 give 0.5 and 0.67 rounded (silver), 6 and 7 give 0.83 and 1 (gold). A count of 1 or
    // less skips the division by zero and gives gold.
    const float t = count > 1 ? static_cast<float>(n - 1) / (count - 1) : 1.f;
    if (t < 0.34f) return {0.80f, 0.50f, 0.25f, 1};
    if (t < 0.67f) return {0.82f, 0.84f, 0.88f, 1};
    return {1.00f, 0.78f, 0.22f, 1};
}

// The parts are stacked by hand-set heights, from the base at -0.86 up to the crown, so resizing
// one means moving its neighbours.
void BuildCup(Transform& holder, int n, int count) {
    const Color metal = MetalOf(n, count);
    const Color wood{0.35f, 0.20f, 0.10f, 1};
    const Color plate{0.95f, 0.85f, 0.50f, 1};
    Part(holder, MeshKind::Box, {0.9f, 0.28f, 0.9f}, {0, -0.86f, 0}, wood);
    // The base is 0.9 deep, so its front face lies at -0.45; the plate sits just outside it, on
    // the camera's side.
    Part(holder, MeshKind::Box, {0.5f, 0.12f, 0.02f}, {0, -0.86f, -0.46f}, plate);
    Part(holder, MeshKind::Cylinder, {0.55f, 0.1f, 0.55f}, {0, -0.67f, 0}, metal);
    Part(holder, MeshKind::Cylinder, {0.14f, 0.5f, 0.14f}, {0, -0.38f, 0}, metal);
    Part(holder, MeshKind::Sphere, {0.62f, 0.62f, 0.62f}, {0, 0.02f, 0}, metal);
    Part(holder, MeshKind::Cylinder, {0.8f, 0.45f, 0.8f}, {0, 0.34f, 0}, metal);
    Part(holder, MeshKind::Cylinder, {0.92f, 0.08f, 0.92f}, {0, 0.58f, 0}, metal);
    // The handles, and a crown that tells the trophies apart.
    Part(holder, MeshKind::Capsule, {0.1f, 0.5f, 0.1f}, {-0.52f, 0.25f, 0}, metal, {0, 0, 25});
    Part(holder, MeshKind::Capsule, {0.1f, 0.5f, 0.1f}, {0.52f, 0.25f, 0}, metal, {0, 0, -25});
    // The crown repeats every three trophies: 1 and 4 get a ball, 2 and 5 a cone, 3 and 6 a tilted
    // cube.
    if (n % 3 == 1)
        Part(holder, MeshKind::Sphere, {0.26f, 0.26f, 0.26f}, {0, 0.75f, 0}, metal);
    else if (n % 3 == 2)
        Part(holder, MeshKind::Cone, {0.3f, 0.36f, 0.3f}, {0, 0.8f, 0}, metal);
    else
        Part(holder, MeshKind::Box, {0.24f, 0.24f, 0.24f}, {0, 0.75f, 0}, metal, {45, 0, 45});
}

}  // namespace

void BuildTrophyDisplays(GameObject& pageRoot) {
    Transform* displays = pageRoot.transform().Find("Displays");
    if (!displays) return;
    // Without a data manager the count is zero and the loop builds nothing.
    const int rows = game::DataManager::HasInstance()
                         ? static_cast<int>(game::DataManager::Instance().list_TrophyData.size())
                         : 0;
    for (int n = 1; n <= rows; ++n) {
        GameObject* go = RectTransform::Create("Display" + std::to_string(n), displays);
        go->SetActive(false);  // the slot wakes once its fields are set
        auto* slot = go->AddComponent<DisplaySlot>();
        slot->textureSize = {256, 256};
        slot->layer = kLayer;
        slot->background = {0, 0, 0, 0};
        // Stages stand 40 units apart along x (40, 80, 120), so a slot's narrow camera does not
        // catch the neighbouring cup.
        slot->stagePosition = {40.f * n, -1200, 0};
        slot->cameraOffset = {0, 0.35f, -3.2f};
        slot->lookAt = {0, -0.05f, 0};
        slot->fieldOfView = 40;
        GameObject* holder = GameObject::Create("Trophy", slot->stage());
        holder->layer = kLayer;
        holder->transform().SetLocalEulerAngles({0, 20, 0});
        BuildCup(holder->transform(), n, rows - 1);
        go->SetActive(true);
        // The cells show the texture; the slot's own picture stays out of sight.
        if (auto* raw = go->GetComponent<RawImage>()) raw->SetEnabled(false);
    }
}

}  // namespace content
