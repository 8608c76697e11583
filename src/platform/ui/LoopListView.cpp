/*
 * Keeps shown_ as a run of consecutive cells around the viewport and moves that run by drag,
 * inertia, glide or snap. Rebuild starts the run from one cell, Fill extends it through Acquire
 * and the factory and sends far cells back to the pools, and Clamp pulls it back from the list's
 * ends. Dragging, ScrollBy and the motion in Update go through MoveBy, which shifts the tops, then
 * fills and clamps, or rebuilds for a long jump. Awake has to make the content before the first
 * cells are built, because new cells are created under it.
 */
#include "platform/ui/LoopListView.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"

namespace platform {

RectTransform* LoopListViewItem::rectTransform() const { return GetComponent<RectTransform>(); }

void LoopListView::Awake() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
    if (!GetComponent<RectMask2D>()) gameObject()->AddComponent<RectMask2D>();
    // The gaps between cells must catch the pointer too, or a drag started there goes nowhere.
    if (!GetComponent<Graphic>()) gameObject()->AddComponent<Image>()->color = {1, 1, 1, 0};
    // An existing child named "Content" is reused. It is stretched over the viewport, so a cell
    // anchored to the content's top edge is measured from the viewport's top, as Shown::top is.
    if (!content_) {
        Transform* c = transform().Find("Content");
        GameObject* go = c ? c->gameObject() : RectTransform::Create("Content", &transform());
        auto* rt = RectTransform::Of(go);
        if (!rt) rt = go->AddComponent<RectTransform>();
        rt->Stretch();
        content_.Reset(rt);
    }
}

// Drops the drag and its speed, so the list does not wake up still held or coasting. A glide or
// snap under way keeps its state.
void LoopListView::OnDisable() {
    dragging_ = false;
    velocity_ = 0;
}

// A second call with the same name replaces the template, but cells already in that name's pool
// are still handed out before the new one is used.
void LoopListView::AddItemTemplate(const std::string& name, std::function<void(GameObject&)> build) {
    templates_[name] = Template{"ListItem/" + name, name, std::move(build)};
}

// A failed load leaves any template already registered under the name in place.
bool LoopListView::AddItemTemplateFromResource(const std::string& name, const std::string& resourcePath) {
    const Template* t = Resources::Load(resourcePath);
    if (!t) {
        Log::Error("list view " + gameObject()->name + ": no template at " + resourcePath);
        return false;
    }
    templates_[name] = Template{t->path, name, t->build};
    return true;
}

size_t LoopListView::pooledItemCount() const {
    size_t n = 0;
    for (auto& [k, v] : pools_) n += v.size();
    return n;
}

LoopListViewItem* LoopListView::NewListViewItem(const std::string& name) {
    auto& pool = pools_[name];
    // Takes the last parked cell whose object still exists; references that have gone null are
    // dropped on the way.
    while (!pool.empty()) {
        Ref<LoopListViewItem> r = pool.back();
        pool.pop_back();
        if (LoopListViewItem* it = r.get()) {
            it->gameObject()->SetActive(true);
            return it;
        }
    }
    auto t = templates_.find(name);
    if (t == templates_.end()) {
        Log::Error("list view " + gameObject()->name + ": no item template named " + name);
        return nullptr;
    }
    // The content exists only after Awake, so before it a new cell cannot be made.
    if (!content_) return nullptr;
    GameObject* go = Resources::Instantiate(t->second, &content_->transform());
    if (!go) return nullptr;
    if (!go->GetComponent<RectTransform>()) go->AddComponent<RectTransform>();
    auto* item = go->GetComponent<LoopListViewItem>();
    if (!item) item = go->AddComponent<LoopListViewItem>();
    // This name is the pool key Recycle uses, so it has to match the name the factory asks for.
    item->template_ = name;
    item->list_.Reset(this);
    ++created_;
    return item;
}

float LoopListView::ViewHeight() const {
    auto* rt = GetComponent<RectTransform>();
    return rt ? std::max(0.0f, rt->rect().height) : 0.0f;
}

// The pivot counts from the bottom and tops count from above, hence 1 - y: a 400 unit viewport
// with pivot y 0.75 has its line at 100.
float LoopListView::SnapLine() const { return ViewHeight() * (1 - viewportSnapPivot.y); }

float LoopListView::Gap(const LoopListViewItem* upper) const {
    return itemSpacing + (upper ? upper->padding : 0.0f);
}

// Heights 80 and 120 with spacing 10 and no padding give (90 + 130) / 2 = 110. The floor of 1
// keeps the division in MoveBy away from zero, and an empty list gives 1 too.
float LoopListView::Pitch() const {
    if (shown_.empty()) return 1;
    float sum = 0;
    for (auto& s : shown_) sum += s.height + Gap(s.item.get());
    return std::max(1.0f, sum / static_cast<float>(shown_.size()));
}

// Asks the factory for one cell and prepares it, without adding it to shown_. A null result means
// "no cell here" to the callers, whether the index is out of range, the factory declined or it
// threw a std::exception.
LoopListViewItem* LoopListView::Acquire(int index) {
    if (!factory_ || index < 0 || index >= count_) return nullptr;
    LoopListViewItem* item = nullptr;
    try {
        item = factory_(*this, index);
    } catch (const std::exception& e) {
        Log::Error("list view " + gameObject()->name + ": item " + std::to_string(index) + ": " + e.what());
        return nullptr;
    }
    if (!item) return nullptr;
    // One cell under two indices would be placed twice and recycled twice, so a repeat is refused.
    for (auto& s : shown_)
        if (s.item.get() == item) {
            Log::Error("list view " + gameObject()->name + ": the factory returned a cell already shown");
            return nullptr;
        }
    // Set after the factory returns, so while the factory runs a reused cell still reports its
    // former index; the factory has to go by its own argument.
    item->index_ = index;
    item->list_.Reset(this);
    if (!item->gameObject()->activeSelf()) item->gameObject()->SetActive(true);
    if (auto* rt = item->rectTransform()) {
        // With anchors and pivot at the top edge, the anchored y is simply -top whatever the
        // cell's height. The horizontal anchors and pivot stay as the template set them.
        Vector2 lo = rt->anchorMin(), hi = rt->anchorMax(), p = rt->pivot();
        if (lo.y != 1 || hi.y != 1) rt->SetAnchors({lo.x, 1}, {hi.x, 1});
        if (p.y != 1) rt->SetPivot({p.x, 1});
    }
    return item;
}

// Hides the cell and parks it under its template name. The entry stays in shown_, so the caller
// has to remove it. A cell destroyed meanwhile is not pooled.
void LoopListView::Recycle(Shown& s) {
    LoopListViewItem* it = s.item.get();
    if (!it) return;
    it->gameObject()->SetActive(false);
    pools_[it->template_].push_back(s.item);
}

void LoopListView::RecycleAll() {
    for (auto& s : shown_) Recycle(s);
    shown_.clear();
}

void LoopListView::Place(Shown& s) {
    auto* it = s.item.get();
    auto* rt = it ? it->rectTransform() : nullptr;
    if (!rt) return;
    // Tops grow downwards and anchored y grows upwards, hence the minus; x is left to the cell.
    rt->SetAnchoredPosition({rt->anchoredPosition().x, -s.top});
}

namespace {
float HeightOf(LoopListViewItem* it) {
    auto* rt = it->rectTransform();
    return rt ? std::max(0.0f, rt->rect().height) : 0.0f;
}
}  // namespace

// Starts again with cell `index` at `top`, then lets Fill and Clamp complete and correct the run.
// Recycling first lets the factory reuse the cells just hidden. With no cell obtained the list
// stays empty.
void LoopListView::Rebuild(int index, float top) {
    RecycleAll();
    nullAbove_ = nullBelow_ = false;
    if (count_ <= 0) return;
    index = std::clamp(index, 0, count_ - 1);
    LoopListViewItem* it = Acquire(index);
    if (!it && index > 0) {
        // The factory ends the list before `index`: find its last cell (the cells it gives form
        // a prefix), so a jump past the end lands on the end rather than on nothing.
        int lo = 0, hi = index - 1, found = -1;
        // With index 50 and a factory that gives only cells 0 to 9, the probes are 24, 11, 5, 8, 9
        // and 10, and found ends at 9. Each probe goes straight back to its pool, so the search
        // does not pile up new cells.
        while (lo <= hi) {
            int mid = lo + (hi - lo) / 2;
            if (LoopListViewItem* probe = Acquire(mid)) {
                Shown tmp{Ref<LoopListViewItem>(probe), mid, 0, 0};
                Recycle(tmp);
                found = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        if (found >= 0) {
            index = found;
            it = Acquire(found);
        }
    }
    if (!it) return;
    shown_.push_back({Ref<LoopListViewItem>(it), index, top, HeightOf(it)});
    Place(shown_.back());
    Fill();
    Clamp();
}

// Extends the run both ways until it covers the viewport plus createDistance, then recycles what
// lies far outside. Each end also stops at the list's bounds or where the factory gives no cell,
// which nullAbove_ and nullBelow_ record for Clamp. filling_ makes a nested call, such as one from
// inside the factory, return at once.
void LoopListView::Fill() {
    if (shown_.empty() || filling_) return;
    filling_ = true;
    const float h = ViewHeight();
    nullAbove_ = nullBelow_ = false;
    while (shown_.front().top > -createDistance && shown_.front().index > 0) {
        LoopListViewItem* it = Acquire(shown_.front().index - 1);
        if (!it) {
            nullAbove_ = true;
            break;
        }
        float ih = HeightOf(it);
        // The gap belongs to the upper cell of a pair, which here is the new one: above a front at
        // top 0, a cell of height 80 with spacing 10 and no padding gets top -90.
        Shown s{Ref<LoopListViewItem>(it), shown_.front().index - 1, shown_.front().top - Gap(it) - ih, ih};
        shown_.insert(shown_.begin(), s);
        Place(shown_.front());
    }
    while (shown_.back().top + shown_.back().height < h + createDistance &&
           shown_.back().index < count_ - 1) {
        LoopListViewItem* it = Acquire(shown_.back().index + 1);
        if (!it) {
            nullBelow_ = true;
            break;
        }
        const Shown& b = shown_.back();
        // Below the run the upper cell is the current last one, so its padding counts and not the
        // new cell's.
        Shown s{Ref<LoopListViewItem>(it), b.index + 1, b.top + b.height + Gap(b.item.get()), HeightOf(it)};
        shown_.push_back(s);
        Place(shown_.back());
    }
    // Recycle farther out than cells are made, so a cell at the edge does not flicker.
    const float recycle = createDistance + std::max(itemSpacing, 0.0f) + 100;
    // At least one cell is kept even when all are out of range, because Fill and MoveBy need a
    // cell to work out from.
    while (shown_.size() > 1 && shown_.front().top + shown_.front().height < -recycle) {
        Recycle(shown_.front());
        shown_.erase(shown_.begin());
    }
    while (shown_.size() > 1 && shown_.back().top > h + recycle) {
        Recycle(shown_.back());
        shown_.pop_back();
    }
    filling_ = false;
}

// Shifts the whole run back if it has gone past an end, and returns that shift, or 0 if none was
// needed.
float LoopListView::Clamp() {
    if (shown_.empty()) return 0;
    // An end counts only once its last cell is in the run; a factory that returned null there ends
    // the list just as the count does.
    const bool atStart = shown_.front().index == 0 || nullAbove_;
    const bool atEnd = shown_.back().index == count_ - 1 || nullBelow_;
    float shift = 0;
    if (snapEnabled) {
        // Every cell, the first and last included, can reach the snap point, and none beyond.
        const float line = SnapLine();
        const Shown& f = shown_.front();
        const Shown& b = shown_.back();
        // With the line at 200 and a first cell of height 100 snapping at its centre, its top may
        // go down to 150 and no further.
        if (atStart && f.top + ItemSnapOffset(f.height) > line)
            shift = line - (f.top + ItemSnapOffset(f.height));
        if (atEnd && b.top + ItemSnapOffset(b.height) < line)
            shift = line - (b.top + ItemSnapOffset(b.height));
    } else {
        const Shown& f = shown_.front();
        const Shown& b = shown_.back();
        const float bottom = b.top + b.height;
        if (atStart && f.top > 0) {
            shift = -f.top;
        } else if (atEnd && bottom < ViewHeight()) {
            // In a 400 unit viewport a long list whose bottom is at 370 moves down 30. A short one
            // with top -50 and bottom 150 would need 250, but is held to 50 so that its top lands
            // on 0.
            shift = ViewHeight() - bottom;
            if (atStart) shift = std::min(shift, -f.top);  // a short list stays at the top
        }
    }
    if (shift != 0) {
        for (auto& s : shown_) {
            s.top += shift;
            Place(s);
        }
        // The shift can uncover space on the other side, so the run is extended again.
        Fill();
    }
    return shift;
}

// Positive `d` moves the cells down. Zero, infinite and NaN distances are ignored, so a bad delta
// cannot spoil the stored tops.
float LoopListView::MoveBy(float d) {
    if (shown_.empty() || d == 0 || !std::isfinite(d)) return 0;
    const float h = ViewHeight();
    // Stepping that far would build each cell in between. With a 400 unit viewport and pitch 100
    // the limit is 1500 units.
    if (std::fabs(d) > 3 * std::max(h, 1.0f) + 3 * Pitch()) {
        // A jump past everything shown: start again from the cell that lands near the top.
        const Shown f = shown_.front();
        const float pitch = Pitch();
        const float newTop = f.top + d;
        // From item 0 at top 0, d = -10050 with pitch 100 gives k = 100 and top = -10050 + 10000 =
        // -50, so item 100 starts just above the edge. Doubles are used because a float cannot
        // hold large item indices exactly.
        double k = std::floor(-static_cast<double>(newTop) / pitch);
        double idx = std::clamp(static_cast<double>(f.index) + k, 0.0, static_cast<double>(count_ - 1));
        int index = static_cast<int>(idx);
        float top = static_cast<float>(static_cast<double>(newTop) + (idx - f.index) * pitch);
        Rebuild(index, top);
        return d;
    }
    for (auto& s : shown_) {
        s.top += d;
        Place(s);
    }
    Fill();
    // Pulling down by 50 with the first cell already at the top gives a shift of -50, so 0 is
    // returned. Callers use this to notice an end.
    return d + Clamp();
}

void LoopListView::InitListView(int itemTotalCount, ItemFactory factory) {
    factory_ = std::move(factory);
    count_ = std::max(0, itemTotalCount);
    velocity_ = 0;
    snap_ = Snap::None;
    explicitTarget_ = -1;
    gliding_ = false;
    Rebuild(0, 0);
    UpdateAllShownItemSnapData();
}

// Without resetPos the topmost shown cell keeps its index and top as far as the new count allows:
// item 40 in a list cut to 20 becomes item 19. Shown cells are fetched from the factory again in
// either case.
void LoopListView::SetListItemCount(int itemTotalCount, bool resetPos) {
    count_ = std::max(0, itemTotalCount);
    if (resetPos || shown_.empty()) {
        Rebuild(0, 0);
    } else {
        int index = std::min(shown_.front().index, std::max(0, count_ - 1));
        float top = shown_.front().top;
        Rebuild(index, top);
    }
    snap_ = Snap::None;
    UpdateAllShownItemSnapData();
}

void LoopListView::RefreshAllShownItem() {
    if (shown_.empty()) return;
    // Both arguments are passed by value, so they outlast the clearing of shown_ inside Rebuild.
    Rebuild(shown_.front().index, shown_.front().top);
    UpdateAllShownItemSnapData();
}

// Ends inertia and any glide or snap, then rebuilds at the target. Clamp may still move the item
// off `offset` near an end, and with snapping on a later Update can start a snap from there.
void LoopListView::MovePanelToItemIndex(int index, float offset) {
    if (count_ <= 0) return;
    velocity_ = 0;
    gliding_ = false;
    snap_ = Snap::None;
    Rebuild(std::clamp(index, 0, count_ - 1), offset);
    UpdateAllShownItemSnapData();
}

// Only records the goal; Update moves the list through StepTowards. While gliding_ is set no snap
// starts, and snap_ is None so that one can follow on arrival.
void LoopListView::ScrollToItemIndex(int index, float offset) {
    if (count_ <= 0) return;
    velocity_ = 0;
    gliding_ = true;
    glideIndex_ = std::clamp(index, 0, count_ - 1);
    glideOffset_ = offset;
    snap_ = Snap::None;
}

void LoopListView::ScrollBy(float delta) {
    MoveBy(-delta);
    snap_ = Snap::None;
    UpdateAllShownItemSnapData();
}

// A running snap is not cancelled here, since it is held in snap_.
void LoopListView::StopMovement() {
    velocity_ = 0;
    gliding_ = false;
}

const LoopListView::Shown* LoopListView::Find(int index) const {
    if (shown_.empty() || index < shown_.front().index || index > shown_.back().index) return nullptr;
    // Indices in shown_ are consecutive, so the slot is a subtraction: with item 40 in front, item
    // 43 is in slot 3.
    const Shown& s = shown_[static_cast<size_t>(index - shown_.front().index)];
    return s.index == index ? &s : nullptr;
}

// Counts places on screen, not items: with item 40 in front, position 2 is item 42.
LoopListViewItem* LoopListView::GetShownItemByIndex(int position) const {
    if (position < 0 || position >= ShownItemCount()) return nullptr;
    return shown_[static_cast<size_t>(position)].item.get();
}

LoopListViewItem* LoopListView::GetShownItemByItemIndex(int itemIndex) const {
    const Shown* s = Find(itemIndex);
    return s ? s->item.get() : nullptr;
}

// Has to follow any change to the tops, or the cells report old distances. It may also raise
// onSnapNearestChanged through UpdateNearest.
void LoopListView::UpdateAllShownItemSnapData() {
    const float line = SnapLine();
    for (auto& s : shown_)
        if (auto* it = s.item.get())
            it->distanceWithViewPortSnapCenter = s.top + ItemSnapOffset(s.height) - line;
    UpdateNearest();
}

void LoopListView::UpdateNearest() {
    const float line = SnapLine();
    int best = -1;
    float bestD = 0;
    LoopListViewItem* bestItem = nullptr;
    for (auto& s : shown_) {
        float d = std::fabs(s.top + ItemSnapOffset(s.height) - line);
        // The strict comparison gives a tie to the upper cell: with snap points at 150 and 250 and
        // the line at 200, the first one wins.
        if (best < 0 || d < bestD) {
            best = s.index;
            bestD = d;
            bestItem = s.item.get();
        }
    }
    if (best != nearest_) {
        // Stored before the event, so a handler reading CurSnapNearestItemIndex gets the new
        // value. An empty list sets -1 and raises nothing.
        nearest_ = best;
        if (bestItem) onSnapNearestChanged.Invoke(*this, *bestItem);
    }
}

void LoopListView::SetSnapTargetItemIndex(int index) {
    if (count_ <= 0) return;
    index = std::clamp(index, 0, count_ - 1);
    explicitTarget_ = index;
    // A running snap turns to the new cell at once; a finished one on another cell is reopened so
    // that Update starts it again.
    if (snap_ == Snap::Moving)
        snapTarget_ = index;
    else if (snap_ == Snap::Finished && snapTarget_ != index)
        snap_ = Snap::None;
}

void LoopListView::ClearSnapData() {
    explicitTarget_ = -1;
    snapTarget_ = -1;
    snap_ = Snap::None;
}

// Moves one frame's share towards the glide or snap goal. True means the motion is over, either
// arrived or unable to get nearer, so the caller has to check which cell is there.
bool LoopListView::StepTowards(float dt) {
    const int target = gliding_ ? glideIndex_ : snapTarget_;
    if (shown_.empty() || target < 0) return true;
    auto desiredTop = [&](float height) {
        return gliding_ ? glideOffset_ : SnapLine() - ItemSnapOffset(height);
    };
    float d;
    if (const Shown* s = Find(target)) {
        d = desiredTop(s->height) - s->top;
    } else {
        const float pitch = Pitch();
        const Shown& ref = target < shown_.front().index ? shown_.front() : shown_.back();
        // An unseen target is estimated from the nearer end of the run: with item 12 at top 300
        // and pitch 100, item 20 is taken to be at 1100. The estimate improves each frame as real
        // cells come in.
        float estTop = static_cast<float>(ref.top + static_cast<double>(target - ref.index) * pitch);
        d = desiredTop(ref.height) - estTop;
    }
    if (std::fabs(d) < 0.5f) {
        MoveBy(d);
        // If the distance was only an estimate and the target is still not shown, the motion goes
        // on next frame.
        return Find(target) != nullptr;
    }
    // At 0.016 s and the default speeds, 100 units left give a step of 16. With 20 left, 3.2 is
    // raised to the minimum 4.8, and with 3 left the step is exactly 3. The caps at the full
    // distance prevent overshooting on a long frame.
    float step = d * std::min(1.0f, dt * snapSpeed);
    float minStep = snapMinSpeed * dt;
    if (std::fabs(step) < minStep) step = std::copysign(std::min(minStep, std::fabs(d)), d);
    float moved = MoveBy(step);
    // The list's ends may stop it short of the goal: that is as near as it gets.
    return std::fabs(moved) < 1e-4f;
}

// State is settled before the event, so a handler may start another scroll or snap without having
// it overwritten. Snap::Finished keeps Update from snapping again until something resets it, and
// the explicit target is used up.
void LoopListView::FinishSnap(LoopListViewItem& item) {
    snap_ = Snap::Finished;
    velocity_ = 0;
    explicitTarget_ = -1;
    UpdateAllShownItemSnapData();
    onSnapItemFinished.Invoke(*this, item);
}

void LoopListView::FinishSnapImmediately() {
    gliding_ = false;
    if (!snapEnabled || shown_.empty()) return;
    // A requested cell comes first, then the one a running snap heads for, then the nearest.
    int target = explicitTarget_ >= 0 ? explicitTarget_ : snap_ == Snap::Moving ? snapTarget_ : nearest_;
    UpdateNearest();
    if (target < 0) target = nearest_;
    if (target < 0) return;
    const Shown* s = Find(target);
    if (!s) {
        // The target's height is unknown until it is built, so the average pitch stands in; the
        // MoveBy below corrects the position with the real height.
        MovePanelToItemIndex(target, SnapLine() - ItemSnapOffset(Pitch()));
        s = Find(target);
        if (!s) return;
    }
    MoveBy(SnapLine() - ItemSnapOffset(s->height) - s->top);
    snapTarget_ = target;
    // Looked up again, because MoveBy can add and remove cells and so invalidate `s`.
    if (LoopListViewItem* it = GetShownItemByItemIndex(target)) FinishSnap(*it);
}

// Runs one frame of motion. A held list only measures its speed; otherwise a glide goes before a
// snap, and a snap before inertia.
void LoopListView::Update() {
    const float dt = Time::unscaledDeltaTime();
    if (dragging_) {
        if (dt > 0) {
            float v = dragAccum_ / dt;
            // Blending evens out jerky pointer input: at 0.02 s the speed moves 20% of the way to
            // the newly measured one.
            velocity_ = Mathf::Lerp(velocity_, v, std::min(1.0f, dt * 10));
        }
        dragAccum_ = 0;
    } else if (dt > 0) {
        if (gliding_) {
            if (StepTowards(dt)) gliding_ = false;
        } else if (snap_ == Snap::Moving) {
            if (StepTowards(dt)) {
                if (LoopListViewItem* it = GetShownItemByItemIndex(snapTarget_)) {
                    FinishSnap(*it);
                } else {
                    snap_ = Snap::None;  // the target could not be reached; settle on what is near
                    explicitTarget_ = -1;
                }
            }
        } else if (velocity_ != 0) {
            if (inertia) {
                // The power makes the slowdown independent of frame rate: at the default rate a
                // speed of 1000 falls to 135 after one second, however many frames that took.
                velocity_ *= std::pow(decelerationRate, dt);
                if (std::fabs(velocity_) < 1) velocity_ = 0;
                float moved = MoveBy(-velocity_ * dt);
                if (std::fabs(moved) < std::fabs(velocity_ * dt) * 0.5f) velocity_ = 0;  // hit an end
                if (velocity_ != 0) snap_ = Snap::None;
            } else {
                velocity_ = 0;
            }
        }
        // A snap waits until coasting is slow enough. Requiring Snap::None keeps a finished snap
        // from starting over every frame.
        if (snapEnabled && !gliding_ && snap_ == Snap::None && std::fabs(velocity_) < snapVelocityThreshold) {
            UpdateNearest();
            int target = explicitTarget_ >= 0 ? explicitTarget_ : nearest_;
            if (target >= 0) {
                velocity_ = 0;
                snapTarget_ = target;
                snap_ = Snap::Moving;
            }
        }
    }
    UpdateAllShownItemSnapData();
}

// Taking hold of the list cancels every motion, including a snap target set by
// SetSnapTargetItemIndex.
void LoopListView::OnBeginDrag(PointerEventData& e) {
    if (!userScrollEnabled || e.button != 0) return;
    dragging_ = true;
    dragAccum_ = 0;
    velocity_ = 0;
    gliding_ = false;
    snap_ = Snap::None;
    explicitTarget_ = -1;
    onBeginDrag.Invoke();
}

void LoopListView::OnDrag(PointerEventData& e) {
    if (!dragging_) return;
    float scale = transform().lossyScale().y;
    if (std::fabs(scale) < 1e-6f) return;
    // Pointer movement is converted to list units: 30 at a scale of 2 is 15. A scale near zero is
    // rejected above, as the division would blow up.
    float dy = e.delta.y / scale;
    float moved = MoveBy(-dy);
    // Adds what the list really moved, so pushing against an end builds up no speed for release.
    dragAccum_ += -moved;
    UpdateAllShownItemSnapData();
}

// velocity_ is left as Update last measured it, and becomes the starting speed for inertia.
void LoopListView::OnEndDrag(PointerEventData& e) {
    if (!dragging_ || e.button != 0) return;
    dragging_ = false;
    onEndDrag.Invoke();
}

}  // namespace platform
