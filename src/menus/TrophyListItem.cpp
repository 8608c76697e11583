/*
 * Builds the three trophy cells of a row on its children C0 to C2 in Awake; Init then wires their
 * clicks, so it has to run after Awake.
 */
#include "menus/TrophyListItem.h"

#include <string>

#include "menus/TrophyItem.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/LayoutBinder.h"

namespace game {

void TrophyListItem::Awake() {
    platform::LayoutBinder bind(*this);
    mItemList.clear();
    for (int k = 0; k < 3; ++k) {
        const std::string path = "C" + std::to_string(k);
        auto* cell = bind.Object(path)->AddComponent<TrophyItem>();
        cell->Bind(path);
        mItemList.emplace_back(cell);
    }
}

void TrophyListItem::Init() {
    for (auto& c : mItemList)
        if (TrophyItem* i = c.get()) i->Init();
}

}  // namespace game
