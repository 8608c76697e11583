#include "content/HealthBar.h"

#include "animals/MyBloodUI.h"
#include "platform/render/SpriteAtlas.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace content {

using namespace platform;

namespace {
// Canvas units per metre: the bar is laid out like a screen widget in its frame sprite's pixels,
// 96 x 20 units, one metre wide at scale 1.
constexpr float kUnitsPerMetre = 96.f;
constexpr Vector2 kSize{96.f, 20.f};
constexpr const char* kFrame = "ui/healthbar_frame";
constexpr const char* kFill = "ui/healthbar_fill";

Image* Filler(const char* name, Transform* parent, Vector2 inset, Color color, const char* sprite) {
    GameObject* go = RectTransform::Create(name, parent);
    auto* rt = RectTransform::Of(go);
    rt->Stretch();
    rt->SetOffsetMin(inset);
    rt->SetOffsetMax(-inset);
    auto* img = go->AddComponent<Image>();
    img->color = color;
    img->raycastTarget = false;
    // The art set's bar when it is there; plain colours otherwise.
    if (SpriteAtlas::Current().Has(sprite)) {
        img->sprite = sprite;
        img->color = {1, 1, 1, color.a};
    }
    return img;
}
}  // namespace

game::MyBloodUI* BuildHealthBar(GameObject& root, Vector3 offset) {
    GameObject* holder = GameObject::Create("BloodHolder", &root.transform());
    holder->transform().SetLocalPosition(offset);
    GameObject* bloodObj = GameObject::Create("BloodUI", &holder->transform());
    auto* ui = bloodObj->AddComponent<game::MyBloodUI>();

    GameObject* canvasGo = RectTransform::Create("Canvas", &bloodObj->transform());
    // World space first: a canvas enabled as a screen canvas would size itself to the window.
    canvasGo->AddComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace;
    auto* crt = RectTransform::Of(canvasGo);
    crt->SetSizeDelta(kSize);
    crt->SetAnchoredPosition({0, 0});
    canvasGo->transform().SetLocalScale(Vector3(1.f / kUnitsPerMetre));

    GameObject* group = RectTransform::Create("Bar", &canvasGo->transform());
    RectTransform::Of(group)->Stretch();
    Image* back = Filler("Back", &group->transform(), {0, 0}, Color{0.08f, 0.07f, 0.05f, 0.9f}, kFrame);
    if (!back->sprite.empty()) {
        back->type = Image::Type::Sliced;
        back->pixelsPerUnitMultiplier = 0.8f;
    }
    Image* fill =
        Filler("HealthBar", &group->transform(), {4.f, 4.f}, Color{0.86f, 0.16f, 0.10f, 1.f}, kFill);
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->fillOrigin = 0;
    ui->HealthBar = fill->gameObject();
    ui->barGroup = group;
    return ui;
}

}  // namespace content
