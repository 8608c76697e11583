/*
 * Fills a leaderboard row. Awake binds the widgets that SetItemData writes to, so it has to run
 * first. Place and stars follow from the item index and the length, while flag and name are drawn
 * at random on each call, so the same place can look different when refilled.
 */
#include "menus/RankItem.h"

#include <algorithm>
#include <cmath>

#include "data/SaveData.h"
#include "menus/RankNames.h"
#include "menus/UIController.h"
#include "menus/mTextAdd.h"
#include "platform/math/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutBinder.h"
#include "platform/ui/Text.h"

namespace game {

using namespace platform;

RankItem::RankItem() : array_Name(RankNames()) {}

void RankItem::Awake() {
    LayoutBinder bind(*this);
    image_Country = bind.Get<Image>("Flag");
    text_Name = bind.Get<Text>("Name");
    text_Rank = bind.Get<Text>("Rank");
    text_Star = bind.Get<Text>("Stars/Text");
    image_Rank = bind.Object("Up");
    text_Up = bind.Get<Text>("Up/Text");
    image_Rank->SetActive(false);
}

int RankItem::Length() { return std::max(1, SaveData::Instance().totalRank); }

int RankItem::StarsOf(int itemIndex, int length) {
    // With 1000 places each step is worth 15 stars: item 10 gets 150, item 0 none.
    return static_cast<int>(std::nearbyint(15000.0 / std::max(1, length) * itemIndex));
}

void RankItem::SetItemData(int itemIndex) { SetItemData(itemIndex, Length()); }

void RankItem::SetItemData(int itemIndex, int length) {
    // Of 1000 places, item 0 reads NO.1000 and item 999 reads NO.1.
    mTextAdd::Show(*text_Rank, "2086", "NO.{0}", {std::to_string(length - itemIndex)});
    text_Star->text = std::to_string(StarsOf(itemIndex, length));
    image_Country->sprite = UIController::FlagSprite(Random::Range(0, UIController::kFlagCount));
    text_Name->text = array_Name[Random::Range(0, static_cast<int>(array_Name.size()))];
}

}  // namespace game
