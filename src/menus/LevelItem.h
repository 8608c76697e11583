#pragma once
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {
class CanvasGroup;
class GameObject;
class Image;
class Text;
}  // namespace platform

namespace game {

struct MySceneData;

// One cell of the level list: the level number, its stars and a background that says completed
// (sp1), current (sp2) or other (sp3). Built from assets/ui/level.json.
class LevelItem : public platform::Component {
public:
    platform::Ref<platform::Text> text_Level;
    platform::Ref<platform::Text> text_Caption;
    std::vector<platform::Ref<platform::Image>> starList;  // three
    platform::Ref<platform::GameObject> mContentRootObj;
    platform::Ref<platform::Image> image;
    platform::Ref<platform::GameObject> bg;
    platform::Ref<platform::GameObject> lockIcon;  // shown on levels beyond the next one to play
    const char* sp1 = "sp1";
    const char* sp2 = "sp2";
    const char* sp3 = "sp3";
    int pitch = 0;
    int shownLevel = 0;  // 0 while the cell shows no level

    void Awake() override;
    void Init() {}
    void SetItemData(const MySceneData* leveldata);
    void SetStarCount(int count);
    // Shown level is past the next one to play.
    bool Locked() const;
    // Shows a tip naming the level to win first; nothing for an open level.
    void TellWhyLocked();
    void SetPitch();

    platform::CanvasGroup* contentGroup() const;

private:
    void ShadeTexts();
    void Bind();
};

}  // namespace game
