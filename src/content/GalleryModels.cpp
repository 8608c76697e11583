#include "content/GalleryModels.h"

#include <algorithm>
#include <string>

#include "content/AnimalTemplate.h"
#include "data/MyData.h"
#include "platform/log/Log.h"
#include "platform/model/Model.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Transform.h"
#include "platform/ui/DisplaySlot.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"

namespace content {

using namespace platform;

namespace {

constexpr int kLayer = 11;

// A layer belongs to a single object and is not inherited, so the whole subtree is walked; call it
// after the model has been attached.
void SetLayer(GameObject& go) {
    go.layer = kLayer;
    for (int i = 0; i < go.transform().childCount(); ++i) SetLayer(*go.transform().GetChild(i)->gameObject());
}

// Stands the model on the stage's floor and scales it to about 2 units across.
void Frame(GameObject& holder, GameObject& model) {
    Vector3 lo(1e9f), hi(-1e9f);
    for (MeshRenderer* m : model.GetComponentsInChildren<MeshRenderer>(true)) {
        const Vector3 c = holder.transform().InverseTransformPoint(m->transform().position());
        const float r = m->mesh.BoundingRadius() * m->transform().lossyScale().x;
        lo = glm::min(lo, c - Vector3(r));
        hi = glm::max(hi, c + Vector3(r));
    }
    // Animals are glTF models: framed by their bounds.
    for (ModelRenderer* m : model.GetComponentsInChildren<ModelRenderer>(true)) {
        if (!m->model) continue;
        const Vector3 c =
            holder.transform().InverseTransformPoint(m->transform().TransformPoint(m->model->BoundsCentre()));
        const float r = m->model->BoundingRadius() * m->transform().lossyScale().x;
        lo = glm::min(lo, c - Vector3(r));
        hi = glm::max(hi, c + Vector3(r));
    }
    if (lo.x > hi.x) return;
    const float extent = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z, 1e-3f});
    const float s = 2.f / extent;
    holder.transform().SetLocalScale(Vector3(s));
    const Vector3 centre = (lo + hi) * 0.5f;
    model.transform().SetLocalPosition(-centre);
}

// A gallery stage's holder: the species' display model is built and framed when the stage is
// first shown (the gallery shows one species at a time), not while the menu is built.
class GalleryDisplayModel : public Component {
public:
    std::string path;

    void OnEnable() override {
        if (filled_) return;
        filled_ = true;
        GameObject& holder = *gameObject();
        if (GameObject* model =
                Resources::HasTemplate(path) ? Resources::Instantiate(path, &holder.transform()) : nullptr) {
            Frame(holder, *model);
        } else {
            Log::Warning("gallery: no display model " + path);
        }
        SetLayer(holder);
    }

private:
    bool filled_ = false;
};

}  // namespace

void BuildGalleryDisplays(GameObject& pageRoot) {
    Transform* displays = pageRoot.transform().Find("Displays");
    if (!displays) return;
    int n = 0;
    for (const auto& species : game::MyData::myenemydatas) {
        const std::string path = DisplayAnimalPath(species.name);
        GameObject* go = RectTransform::Create(species.name, displays);
        go->SetActive(false);  // the slot wakes once its fields are set
        auto* slot = go->AddComponent<DisplaySlot>();
        slot->textureSize = {900, 700};
        slot->layer = kLayer;
        slot->background = {0, 0, 0, 0};
        slot->stagePosition = {60.f * n++, -1600, 0};
        slot->cameraOffset = {0, 0.5f, -3.4f};
        slot->lookAt = {0, 0, 0};
        slot->fieldOfView = 40;
        // The same studio light as the weapon cards: a fill from the eye and a rim on the edges,
        // so brown and grey coats show their shape instead of a dark cut-out.
        if (GameObject* eye = slot->cameraObject())
            if (auto* cam = eye->GetComponent<Camera>()) {
                cam->fillLight = {0.3f, 0.3f, 0.3f, 1};
                cam->rimLight = {0.35f, 0.36f, 0.38f, 1};
            }
        // The page shows a species' stage with its display (it starts with them all put away).
        slot->stage()->gameObject()->SetActive(false);
        GameObject* holder = GameObject::Create("Model", slot->stage());
        holder->transform().SetLocalEulerAngles({0, 140, 0});
        SetLayer(*holder);
        holder->AddComponent<GalleryDisplayModel>()->path = path;
        if (auto* raw = go->GetComponent<RawImage>()) raw->SetEnabled(false);
    }
}

}  // namespace content
