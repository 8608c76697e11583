#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Resources.h"
#include "platform/ui/LoopListViewItem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIEvent.h"
#include "platform/ui/UIEvents.h"

namespace platform {

// A vertical list of any number of cells (item 0 at the top) that only keeps the cells in view:
// the rest exist only as an index, so a list of 2147483640 items costs what a screenful does.
// Cells come from an item factory (called with the list and an index, returning a cell taken with
// NewListViewItem, or nullptr for "no cell here", which ends the list on that side) and go back
// to a pool per template when they scroll out. The object's own rectangle is the viewport; it
// clips the cells. Positions are kept per shown cell relative to the viewport, never as one
// content offset, so precision does not degrade far down the list.
//
// Dragging scrolls, with inertia after release. With snapping on, once the list is slow enough it
// glides until a cell's snap point meets the viewport's snap point (by default both centres), then
// reports onSnapItemFinished. Motion runs on unscaled time: the list keeps working while the game
// is paused.
class LoopListView : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    using ItemFactory = std::function<LoopListViewItem*(LoopListView& list, int index)>;

    float itemSpacing = 0;
    bool snapEnabled = false;
    Vector2 viewportSnapPivot{0.5f, 0.5f};
    Vector2 itemSnapPivot{0.5f, 0.5f};
    float snapVelocityThreshold = 200;  // list units/s: below it the snap takes over
    float snapSpeed = 10;               // fraction of the remaining distance per second
    float snapMinSpeed = 300;           // list units/s, so the last pixels do not crawl
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second
    bool userScrollEnabled = true;
    float createDistance = 100;  // cells are made this far beyond the viewport edges

    UIEvent<> onBeginDrag;
    UIEvent<> onEndDrag;
    UIEvent<LoopListView&, LoopListViewItem&> onSnapItemFinished;
    UIEvent<LoopListView&, LoopListViewItem&> onSnapNearestChanged;

    void Awake() override;
    void Update() override;
    void OnDisable() override;

    // Templates the factory takes cells from, by name.
    void AddItemTemplate(const std::string& name, std::function<void(GameObject&)> build);
    bool AddItemTemplateFromResource(const std::string& name, const std::string& resourcePath);

    void InitListView(int itemTotalCount, ItemFactory factory);
    void SetListItemCount(int itemTotalCount, bool resetPos = true);
    int itemTotalCount() const { return count_; }
    // A cell of template `name`: from its pool, else newly made under the content. The factory
    // calls it; nullptr (with an error line) for an unknown template.
    LoopListViewItem* NewListViewItem(const std::string& name);
    // Rebuilds every shown cell through the factory, keeping the scroll position.
    void RefreshAllShownItem();

    // Puts item `index` with its top `offset` units below the viewport's top, at once.
    void MovePanelToItemIndex(int index, float offset);
    // Scrolls smoothly until item `index` has its top `offset` below the viewport's top (or as
    // near as the list's ends allow).
    void ScrollToItemIndex(int index, float offset);
    // Scrolls by `delta` units at once; positive moves the cells up (later items come in).
    void ScrollBy(float delta);
    void StopMovement();

    void FinishSnapImmediately();
    int CurSnapNearestItemIndex() const { return nearest_; }
    void SetSnapTargetItemIndex(int index);
    int snapTargetItemIndex() const { return explicitTarget_; }
    void ClearSnapData();
    void UpdateAllShownItemSnapData();

    int ShownItemCount() const { return static_cast<int>(shown_.size()); }
    LoopListViewItem* GetShownItemByIndex(int position) const;  // 0 = topmost shown
    LoopListViewItem* GetShownItemByItemIndex(int itemIndex) const;

    RectTransform* content() const { return content_.get(); }
    bool isDragging() const { return dragging_; }
    bool isSnapping() const { return snap_ == Snap::Moving; }
    float velocity() const { return velocity_; }  // list units/s, positive: cells move up
    size_t pooledItemCount() const;               // cells made so far and parked in the pools
    size_t createdItemCount() const { return created_; }

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

private:
    struct Shown {
        Ref<LoopListViewItem> item;
        int index;
        float top;  // distance from the viewport's top down to the cell's top
        float height;
    };
    enum class Snap { None, Moving, Finished };

    float ViewHeight() const;
    float SnapLine() const;  // the viewport's snap point, measured down from its top
    float ItemSnapOffset(float height) const { return height * (1 - itemSnapPivot.y); }
    float Gap(const LoopListViewItem* upper) const;
    float Pitch() const;  // average height + gap of the shown cells
    LoopListViewItem* Acquire(int index);
    void Recycle(Shown& s);
    void RecycleAll();
    void Place(Shown& s);
    void Rebuild(int index, float top);
    void Fill();
    float Clamp();           // returns the shift applied
    float MoveBy(float dt);  // moves the cells down by `dt`; returns what the ends allowed
    const Shown* Find(int index) const;
    void UpdateNearest();
    bool StepTowards(float dt);  // the snap or glide; true when it arrived
    void FinishSnap(LoopListViewItem& item);

    ItemFactory factory_;
    int count_ = 0;
    Ref<RectTransform> content_;
    std::map<std::string, Template> templates_;
    std::map<std::string, std::vector<Ref<LoopListViewItem>>> pools_;
    std::vector<Shown> shown_;
    size_t created_ = 0;
    bool nullAbove_ = false, nullBelow_ = false;
    bool dragging_ = false;
    float dragAccum_ = 0;
    float velocity_ = 0;
    Snap snap_ = Snap::None;
    int snapTarget_ = -1;      // the cell the running snap heads for
    int explicitTarget_ = -1;  // set by SetSnapTargetItemIndex
    bool gliding_ = false;
    int glideIndex_ = -1;
    float glideOffset_ = 0;
    int nearest_ = -1;
    bool filling_ = false;
};

}  // namespace platform
