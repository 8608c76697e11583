/*
 * Builds a small animal skeleton by hand and checks the angles and offsets that AnimalPose::Apply
 * writes into it. No frames are run: each call names a state and a time, and the transforms are
 * read straight afterwards. The engine is reset at both ends so that no objects carry over.
 */
#include <gtest/gtest.h>

#include "content/AnimalPose.h"
#include "platform/math/Math.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

using namespace platform;

TEST(AnimalPoseTest, CyclesSwingLegsAndDeathRollsTheBody) {
    Engine::Instance().Reset();
    GameObject* root = GameObject::Create("deer");
    auto* pose = root->AddComponent<content::AnimalPose>();
    GameObject* model = GameObject::Create("Model", &root->transform());
    pose->model = &model->transform();
    for (int i = 0; i < 4; ++i) pose->legs[i] = &GameObject::Create("leg", &model->transform())->transform();
    // DeltaAngle gives the signed shortest turn from 0, so an angle reported as 335 reads as -25
    // and both swing directions can be compared.
    auto swing = [&](int i) { return Mathf::DeltaAngle(0.f, pose->legs[i]->localEulerAngles().x); };
    pose->Apply("walk", 0.25f);
    EXPECT_NEAR(swing(0), 25.f, 0.01f);
    EXPECT_NEAR(swing(1), -25.f, 0.01f);  // the other diagonal swings the other way
    // 1.25 is one whole cycle and a quarter, so this also covers the wrap.
    pose->Apply("run", 1.25f);
    EXPECT_NEAR(swing(3), 45.f, 0.01f);
    pose->Apply("attack", 0.5f);
    EXPECT_GT(model->transform().localPosition().z, 0.f);  // lunges forward
    pose->Apply("die", 1.f);
    EXPECT_NEAR(Mathf::DeltaAngle(0.f, model->transform().localEulerAngles().z), 88.f, 0.5f);
    pose->bird = true;
    pose->wings[0] = &GameObject::Create("wing", &model->transform())->transform();
    pose->Apply("fly", 0.25f);
    EXPECT_NEAR(Mathf::DeltaAngle(0.f, pose->wings[0]->localEulerAngles().z), 35.f, 0.01f);
    Engine::Instance().Reset();
}
