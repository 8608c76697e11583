#include "menus/mTextAdd.h"

#include "data/DataManager.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Text.h"

namespace game {

using namespace platform;

void mTextAdd::SetValue() {
    Text* t = GetComponent<Text>();
    if (!t || m_key.empty() || !DataManager::HasInstance()) return;
    if (auto s = DataManager::Instance().GetLocalText(m_key)) t->text = *s;
}

void mTextAdd::RefreshAll(GameObject& root) {
    for (Text* t : root.GetComponentsInChildren<Text>(true)) {
        if (t->textId == 0 || t->gameObject()->GetComponent<mTextAdd>()) continue;
        t->gameObject()->AddComponent<mTextAdd>()->m_key = std::to_string(t->textId);
    }
    for (mTextAdd* m : root.GetComponentsInChildren<mTextAdd>(true)) m->SetValue();
}

}  // namespace game
