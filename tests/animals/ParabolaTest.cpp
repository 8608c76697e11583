/*
 * Checks the sampled curve first as a plain list of points, then as the point pairs a component in
 * a scene hands out for drawing. The first test needs no engine; the second resets the shared
 * engine before and after itself.
 */
#include <gtest/gtest.h>

#include "animals/Parabola.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

using game::Parabola;
using namespace platform;

TEST(ParabolaTest, SamplesFallingLineUpToMaxLength) {
    const auto pts = Parabola::Sample({0, 10, 0}, {0, 0, 1}, {0, 1, 0}, 0.13f, 50.f);
    ASSERT_GT(pts.size(), 3u);
    EXPECT_EQ(pts[0], Vector3(0, 10, 0));
    EXPECT_NEAR(pts[1].z, 0.2f, 1e-6);
    // The fall per step grows by 0.013, a tenth of the 0.13 passed in, so the heights run 10,
    // 9.987, 9.961.
    EXPECT_NEAR(pts[1].y, 10 - 0.013f, 1e-6);
    EXPECT_NEAR(pts[2].y, 10 - 0.013f - 0.026f, 1e-5);
    float sum = 0;
    for (size_t i = 1; i < pts.size(); ++i) sum += Distance(pts[i - 1], pts[i]);
    EXPECT_GE(sum, 50.f);
    EXPECT_LT(sum - Distance(pts[pts.size() - 2], pts.back()), 50.f);  // stopped at the first point past it
    // Nothing moving: the line still ends.
    EXPECT_LE(Parabola::Sample({0, 0, 0}, {0, 0, 0}, {0, 1, 0}, 0, 50).size(), 4096u);
    // With no length to cover, only the start point is left.
    EXPECT_EQ(Parabola::Sample({0, 0, 0}, {0, 0, 1}, {0, 1, 0}, 0.13f, 0).size(), 1u);
}

TEST(ParabolaTest, ComponentGivesLineListPairs) {
    Engine::Instance().Reset();
    GameObject* go = GameObject::Create("Preview");
    go->transform().SetPosition({1, 2, 3});
    auto* p = go->AddComponent<Parabola>();
    p->OnRenderObject();
    ASSERT_FALSE(p->linePairs().empty());
    EXPECT_EQ(p->linePairs().size() % 2, 0u);
    EXPECT_EQ(p->linePairs()[0], Vector3(1, 2, 3));
    EXPECT_FALSE(Parabola::lineMaterial().depthWrite);
    Engine::Instance().Reset();
}
