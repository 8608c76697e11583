#pragma once
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {

class LoopListView;
class RectTransform;

// One recycled cell of a LoopListView. The list sets its index each time it is shown.
class LoopListViewItem : public Component {
public:
    bool isInitHandlerCalled = false;  // for factories that set a cell up once
    float padding = 0;                 // extra space after this cell, added to the list's spacing
    // Snap point of the viewport minus this cell's snap point, vertical, in list units: positive
    // when the cell is below the snap point (updated by LoopListView::UpdateAllShownItemSnapData).
    float distanceWithViewPortSnapCenter = 0;
    int userIntData = 0;

    int itemIndex() const { return index_; }
    const std::string& itemPrefabName() const { return template_; }
    LoopListView* parentListView() const { return list_.get(); }
    RectTransform* rectTransform() const;

private:
    friend class LoopListView;
    int index_ = -1;
    std::string template_;
    Ref<LoopListView> list_;
};

}  // namespace platform
