#pragma once
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {
class GameObject;
class Image;
class Text;
}  // namespace platform

namespace game {

// One leaderboard row (assets/ui/item_Rank.json); the player's own row is one too.
class RankItem : public platform::Component {
public:
    platform::Ref<platform::Image> image_Country;
    platform::Ref<platform::Text> text_Name, text_Rank, text_Star;
    platform::Ref<platform::GameObject> image_Rank;  // the climb marker, with text_Up on it
    platform::Ref<platform::Text> text_Up;
    const std::vector<std::string>& array_Name;

    RankItem();
    void Awake() override;
    // Fills row `itemIndex` of a leaderboard of `length` places: item 0 is the last place.
    void SetItemData(int itemIndex, int length);
    void SetItemData(int itemIndex);  // with the saved leaderboard length

    // The leaderboard's length from the record, never below 1 (a damaged record divides by it).
    static int Length();
    // The stars that place `itemIndex` of `length` stands for, rounded half to even.
    static int StarsOf(int itemIndex, int length);
};

}  // namespace game
