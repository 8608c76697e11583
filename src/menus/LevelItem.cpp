/*
 * Fills one cell of the level list from a scene row and the save records. SetItemData looks up the
 * level's stars and hands the count to SetStarCount, which picks the background and the visible
 * stars; ShadeTexts then colours the texts to suit that background. Bind resolves the child
 * references once, and SetItemData, SetStarCount and SetPitch call it first, so they don't depend
 * on Awake having run.
 */
#include "menus/LevelItem.h"

#include "core/EventCenter.h"
#include "data/MySceneData.h"
#include "data/SaveData.h"
#include "data/SaveData2.h"
#include "menus/mTextAdd.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutBinder.h"
#include "platform/ui/Text.h"

namespace game {

using namespace platform;

void LevelItem::Awake() { Bind(); }

void LevelItem::Bind() {
    if (mContentRootObj) return;
    LayoutBinder bind(*this);
    mContentRootObj = bind.Object("Content");
    image = bind.Get<Image>("Content/Bg");
    bg = bind.Object("Content/Bg");
    text_Level = bind.Get<Text>("Content/Level");
    text_Caption = bind.Get<Text>("Content/Caption");
    lockIcon = bind.Object("Content/Lock");
    starList.clear();
    for (int i = 0; i < 3; ++i)
        starList.emplace_back(bind.Get<Image>("Content/Stars/Holder/S" + std::to_string(i) + "/Star"));
}

CanvasGroup* LevelItem::contentGroup() const {
    GameObject* c = mContentRootObj.get();
    return c ? c->GetComponent<CanvasGroup>() : nullptr;
}

void LevelItem::SetItemData(const MySceneData* row) {
    Bind();  // a cell can be filled before its first wake
    GameObject* content = mContentRootObj.get();
    if (!row) {
        content->SetActive(false);
        return;
    }
    content->SetActive(true);
    const int level = row->id;
    shownLevel = level;
    text_Level->text = std::to_string(level);
    gameObject()->name = std::to_string(level);
    const auto& stars = SaveData2::Instance().List_LevelStarCount();
    auto it = stars.find(level);
    SetStarCount(it != stars.end() ? it->second : 0);
    // A level with no record whose predecessor has one is the level to play now, so -10 replaces
    // the 0 just applied. With records for levels 1 to 4, level 5 gets -10 and sp2, while level 6
    // gets 0 and sp3.
    if (it == stars.end() && stars.count(level - 1)) SetStarCount(-10);
    if (GameObject* lock = lockIcon.get()) lock->SetActive(Locked());
}

// With CompleteLevel at 4, level 5 is open and level 6 is the first locked one.
bool LevelItem::Locked() const { return shownLevel > SaveData::Instance().CompleteLevel + 1; }

void LevelItem::TellWhyLocked() {
    // shownLevel starts at 0, so a cell that was never filled gives no tip.
    if (shownLevel <= 0 || !Locked()) return;
    const std::string next = std::to_string(SaveData::Instance().CompleteLevel + 1);
    EventCenter::Broadcast(EventTypeEnum::ShowTips,
                           mTextAdd::Local("2150", "Win level {0} to unlock the next ones", {next}));
}

void LevelItem::SetStarCount(int count) {
    Bind();
    // The star holder is the parent of the first star's parent.
    Transform* slot = starList.empty() || !starList[0] ? nullptr : starList[0]->transform().parent();
    GameObject* holder = slot && slot->parent() ? slot->parent()->gameObject() : nullptr;
    // -10 is a marker for the current level, not a count. The star loop below needs no special
    // case for it: i < -10 is false for each star, so they all go dark.
    if (count == -10) {
        if (holder) holder->SetActive(false);
        image->sprite = sp2;
    } else if (count != 0) {
        if (holder) holder->SetActive(true);
        image->sprite = sp1;
    } else {
        if (holder) holder->SetActive(false);
        image->sprite = sp3;
    }
    for (int i = 0; i < static_cast<int>(starList.size()); ++i)
        if (Image* s = starList[i].get()) s->gameObject()->SetActive(i < count);
    ShadeTexts();
}

// White with a shadow reads on the green and orange cells; the pale locked cell takes dark brown.
void LevelItem::ShadeTexts() {
    // The ink follows the sprite already on the image, so a caller has to set the sprite before
    // calling this.
    const bool pale = image->sprite == sp3;
    const Color ink = pale ? Color{0.36f, 0.25f, 0.15f, 1} : Color{1, 1, 1, 1};
    const Color shadow = pale ? Color{0, 0, 0, 0} : Color{0, 0, 0, 0.5f};
    for (Text* t : {text_Level.get(), text_Caption.get()})
        if (t) {
            t->color = ink;
            t->shadow = shadow;
        }
}

void LevelItem::SetPitch() {
    Bind();
    image->sprite = sp2;
    ShadeTexts();
}

}  // namespace game
