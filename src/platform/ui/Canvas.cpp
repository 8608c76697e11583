#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/scene/GameObject.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIKind.h"

namespace platform {

namespace {
Vector2 gScreen{1080, 1920};
std::vector<Canvas*>& Enabled() {
    static std::vector<Canvas*> v;
    return v;
}

// Top-down, handing each child its parent's size and pivot, so no rectangle looks upwards. A
// child whose subtree is unchanged and whose parent rectangle is what it was laid out in is
// skipped. Each transform is clean once its subtree is laid out, except on the way to an active
// layout group: its children's wishes are plain fields, so it is laid out at every pass.
// Returns whether `t` stays dirty.
bool LayoutSubtree(Transform& t, Vector2 size, Vector2 pivot) {
    bool keep = false;
    if (t.childCount() > 0) {
        auto* g = static_cast<LayoutGroup*>(UIKinds::Find(t.gameObject(), UIKind::LayoutGroup));
        if (g && g->isActiveAndEnabled()) {
            g->SetLayout();
            keep = true;
        }
        for (int i = 0; i < t.childCount(); ++i) {
            Transform* c = t.GetChild(i);
            if (auto* r = RectTransform::Of(c->gameObject())) {
                if (!c->layoutDirty() && r->LaidOutIn(size, pivot)) continue;
                r->ApplyLayoutWith(size, pivot);
                keep = LayoutSubtree(*c, r->RectFor(size).size(), r->pivot()) || keep;
            } else if (c->layoutDirty()) {
                keep = LayoutSubtree(*c, {0, 0}, {0.5f, 0.5f}) || keep;
            }
        }
    }
    if (!keep) t.ClearLayoutDirty();
    return keep;
}
}  // namespace

void Canvas::Awake() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    auto& v = Enabled();
    // Keeps a canvas from being listed twice; the list order is the enabling order that
    // RootCanvases falls back on for ties.
    if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
    UpdateLayout();
}

void Canvas::OnDisable() { std::erase(Enabled(), this); }

bool Canvas::isRootCanvas() const {
    // Only a change to the scenes' structure can change it.
    if (rootCheckedAt_ == GameObject::structureVersion()) return root_;
    Transform* p = transform().parent();
    root_ = !p || !p->gameObject()->GetComponentInParent<Canvas>();
    rootCheckedAt_ = GameObject::structureVersion();
    return root_;
}

float Canvas::scaleFactor() const {
    if (!isRootCanvas() || renderMode == RenderMode::WorldSpace) return 1;
    auto* s = GetComponent<CanvasScaler>();
    return s ? s->ScaleFor(gScreen) : 1.0f;
}

void Canvas::UpdateLayout() {
    auto* rt = RectTransform::Of(gameObject());
    if (!rt) return;
    const bool screenRoot = isRootCanvas() && renderMode == RenderMode::ScreenSpaceOverlay;
    const float s = screenRoot ? scaleFactor() : 1.0f;
    // Laid out already and nothing below changed since (nor the window, nor the scale).
    const bool same =
        laidOutMode_ == renderMode && laidOutScale_ == s && (!screenRoot || laidOutScreen_ == gScreen);
    if (laidOut_ && same && !transform().layoutDirty()) return;
    laidOut_ = true;
    laidOutMode_ = renderMode;
    laidOutScale_ = s;
    laidOutScreen_ = gScreen;
    if (!same) transform().MarkLayoutDirty();
    if (screenRoot) {
        transform().SetLocalScale({s, s, 1});
        rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rt->SetPivot({0.5f, 0.5f});
        rt->SetSizeDelta(gScreen / s);
        rt->SetAnchoredPosition(gScreen * 0.5f);
    }
    LayoutSubtree(transform(), rt->rect().size(), rt->pivot());
}

void Canvas::SetScreenSize(Vector2 pixels) {
    // A zero or negative size is ignored and the last good one stays.
    if (pixels.x > 0 && pixels.y > 0) gScreen = pixels;
}
Vector2 Canvas::screenSize() { return gScreen; }

std::vector<Canvas*> Canvas::RootCanvases() {
    std::vector<Canvas*> out;
    for (Canvas* c : Enabled())
        if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

void Canvas::UpdateAll() {
    for (Canvas* c : RootCanvases()) c->UpdateLayout();
}

}  // namespace platform
