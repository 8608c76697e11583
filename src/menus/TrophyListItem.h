#pragma once
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace game {

class TrophyItem;

// One row of the trophy page: three cells. Built from assets/ui/item_TrophyRow.json.
class TrophyListItem : public platform::Component {
public:
    std::vector<platform::Ref<TrophyItem>> mItemList;

    void Awake() override;
    void Init();
};

}  // namespace game
