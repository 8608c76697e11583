/*
 * Checks which object a MonoSingleton settles on: the first of two, with the duplicate logged, or
 * a new one named after the class once both are destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/MonoSingleton.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"
#include "support/CoreFixture.h"

using namespace game;
using namespace platform;

namespace {
class Solo : public MonoSingleton<Solo> {};
}  // namespace

TEST_F(CoreTest, SingletonFindsCreatesAndReportsDuplicates) {
    GameObject::CreateIn(SceneManager::PersistentScene(), "one")->AddComponent<Solo>();
    GameObject::CreateIn(SceneManager::PersistentScene(), "two")->AddComponent<Solo>();
    // Opened after both components are added, so the message it catches comes from the Instance
    // call below.
    LogCapture cap;
    Solo& s = Solo::Instance();
    EXPECT_EQ(s.gameObject()->name, "one");  // the first one found is kept
    EXPECT_TRUE(cap.Contains("Solo的实例在当前场景不唯一"));
    DestroyImmediate(s.gameObject());
    DestroyImmediate(GameObject::Find("two"));
    EXPECT_FALSE(Solo::HasInstance());
    Solo& created = Solo::Instance();
    EXPECT_EQ(created.gameObject()->name, "Solo");
}
