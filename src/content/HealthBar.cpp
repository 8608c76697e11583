#include "content/HealthBar.h"

#include "animals/MyBloodUI.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace content {

using namespace platform;

namespace {
// Canvas units per metre: the bar is laid out like a screen widget, 100 units wide.
constexpr float kUnitsPerMetre = 100.f;
constexpr Vector2 kSize{100.f, 13.f};

Image* Filler(const char* name, Transform* parent, Vector2 inset, Color color) {
    GameObject* go = RectTransform::Create(name, parent);
    auto* rt = RectTransform::Of(go);
    rt->Stretch();
    rt->SetOffsetMin(inset);
    rt->SetOffsetMax(-inset);
    auto* img = go->AddComponent<Image>();
    img->color = color;
    img->raycastTarget = false;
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
    Filler("Back", &group->transform(), {0, 0}, Color{0.08f, 0.07f, 0.05f, 0.85f});
    Image* fill = Filler("HealthBar", &group->transform(), {2.f, 2.f}, Color{0.86f, 0.16f, 0.10f, 1.f});
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->fillOrigin = 0;
    ui->HealthBar = fill->gameObject();
    ui->barGroup = group;
    return ui;
}

}  // namespace content
