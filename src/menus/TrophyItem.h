#pragma once
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {
class Button;
class GameObject;
class Image;
class RawImage;
class Text;
}  // namespace platform

namespace game {

struct MySceneData;
class TrophyPanel;

// One cell of the trophy page: the trophy's picture, the level that awards it, its payout and its
// charge, or a locked view while it is not obtained. Lives on a cell object of item_TrophyRow.
class TrophyItem : public platform::Component {
public:
    static constexpr int kOnetime = 60;

    int ID = -1;
    platform::Ref<platform::GameObject> Found, NotFound;
    platform::Ref<platform::RawImage> rawImage_Trophy;
    platform::Ref<platform::Text> text_AddMoney, text_TrophyLevel, text_Progress;
    platform::Ref<platform::Image> image_Progress;
    platform::Ref<platform::Button> button_AddMoney;
    int totalSeconds = 0;
    int onetime = kOnetime;
    platform::Ref<TrophyPanel> panel;  // owner of the display models (DisplayContent)

    // Takes the cell's children below `path` of the row.
    void Bind(const std::string& path);
    void Init();
    void SetItemData(const MySceneData& itemData, int tex, int itemIndex);
    void RefreshState();
    void button_AddMoneyClick();

    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

    bool Obtained() const;
    int Remaining() const;

private:
    platform::Routine ShownIE();
    bool inited_ = false;
};

}  // namespace game
