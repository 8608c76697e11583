// The aim camera: drag turning, the edge push, the release stop, the limits and the lock.
#include <cmath>

#include "support/HuntFixture.h"

#include "data/SaveData.h"

using namespace platform;
using game::CameraControl;

namespace {

class AimCamera : public HuntFixture {
protected:
    float Yaw() { return CameraControl::ClampAngle(aim().transform().localEulerAngles().y); }
    float Pitch() { return CameraControl::ClampAngle(aim().arms->transform().localEulerAngles().x); }
    void Drag(Vector2 step, int frames) {
        for (int i = 0; i < frames; ++i) MoveTo(Input::mousePosition() + step);
    }
};

TEST_F(AimCamera, DraggingTurnsAndReleasingStopsAtOnce) {
    Battle(0);
    Press(Centre() - Vector2(80, 40));
    const float yaw0 = Yaw(), pitch0 = Pitch();
    Drag({6, 4}, 20);  // right and up
    EXPECT_GT(Yaw(), yaw0 + 3.f) << "dragging right turns right";
    EXPECT_LT(Pitch(), pitch0 - 2.f) << "dragging up raises the view";
    Release();
    EXPECT_EQ(aim().currentXSpeed, 0.f);
    EXPECT_EQ(aim().currentYSpeed, 0.f);
    const float yaw1 = Yaw(), pitch1 = Pitch();
    Seconds(0.5f);
    EXPECT_NEAR(Yaw(), yaw1, 1e-3f) << "no glide after the release";
    EXPECT_NEAR(Pitch(), pitch1, 1e-3f);
}

TEST_F(AimCamera, AFingerRestingInASideZoneKeepsTheViewTurning) {
    Battle(0);
    gm().SetRecoverSpeed("0");  // no smoothing: the push alone moves the view
    ASSERT_EQ(aim().recoverTime, 0.f);
    gm().SetBulletNumber(0);  // letting go fires nothing (a hit would slow time for the rest)
    const float yaw0 = Yaw();
    Press({540 * 0.9f, 480});
    Seconds(1.f);
    EXPECT_NEAR(aim().currentXSpeed, 75.f, 2.f) << "75 pixels per second each second";
    Seconds(2.f);
    EXPECT_NEAR(aim().currentXSpeed, 150.f, 2.f) << "up to 150";
    EXPECT_GT(Yaw(), yaw0 + 10.f);
    Release();
    Press({540 * 0.1f, 480});
    Seconds(1.f);
    EXPECT_NEAR(aim().currentXSpeed, -75.f, 2.f) << "the left zone turns left";
    bool left = false;
    EXPECT_FALSE(CameraControl::InMoveZone(270.f, left));
    EXPECT_TRUE(CameraControl::InMoveZone(540 * 0.2f, left) && left);
    EXPECT_TRUE(CameraControl::InMoveZone(540 * 0.8f, left) && !left);
}

TEST_F(AimCamera, PitchAtItsLimitStillTurnsBeyondItIsPutBackAndYawStaysWithin45) {
    Battle(0);
    Transform& arms = aim().arms->transform();
    arms.SetLocalEulerAngles({aim().maxXValue, 0, 0});
    aim().maxXValue = Pitch();  // exactly at the limit, as the angles read back
    Press(Centre());
    MoveTo(Centre() + Vector2(0, -10));  // down: beyond the limit
    EXPECT_GT(Pitch(), aim().maxXValue) << "at the limit it still turned";
    const float yawBefore = Yaw();
    MoveTo(Centre() + Vector2(40, -20));
    EXPECT_NEAR(Pitch(), aim().maxXValue - 0.00001f, 1e-3f) << "put back just inside";
    EXPECT_FLOAT_EQ(Yaw(), yawBefore) << "and no turn that frame";

    Release();
    weapon().aimFOVLerp = false;  // at the unzoomed rate: the drags below reach the limit
    weapon().gunCamera->fieldOfView = weapon().defaultFov;
    Press({120, 480});
    for (int i = 0; i < 200; ++i) {
        MoveTo({Input::mousePosition().x + 3.f, 480});
        if (Input::mousePosition().x > 420) {
            Release();
            Press({120, 480});
        }
        EXPECT_LE(Yaw(), 45.f + 1e-3f);
    }
    EXPECT_GT(Yaw(), 44.f);
}

TEST_F(AimCamera, WhileTheScreenIsLockedNothingMoves) {
    Battle(0);
    Press(Centre());
    Drag({5, 3}, 5);
    gm().CantMoveScreen = true;
    const float xs = aim().currentXSpeed, yaw = Yaw(), pitch = Pitch();
    Drag({8, 8}, 10);
    Release();
    EXPECT_EQ(aim().currentXSpeed, xs);
    EXPECT_FLOAT_EQ(Yaw(), yaw);
    EXPECT_FLOAT_EQ(Pitch(), pitch);
}

TEST_F(AimCamera, TuningTextsThatAreNoNumberChangeNothing) {
    Battle(0);
    const float before = aim().maxXValue;
    gm().SetMaxXValue("12.5");
    EXPECT_FLOAT_EQ(aim().maxXValue, 12.5f);
    gm().SetMaxXValue("lots");
    gm().SetMinYValue("");
    EXPECT_FLOAT_EQ(aim().maxXValue, 12.5f);
    EXPECT_FLOAT_EQ(aim().minYValue, -45.f);
    (void)before;
}

}  // namespace

namespace {

// The same drag at half the aim sensitivity turns the view half as far; the saved default turns it
// as the drag always did.
TEST_F(AimCamera, HalfTheSensitivityTurnsHalfAsFar) {
    Battle(0);
    aim().recoverTime = 1e6f;     // the speed follows the drag at once, so turns add up exactly
    weapon().aimFOVLerp = false;  // one zoom for both drags
    auto turn = [this](float sensitivity) {
        game::SaveData::Instance().SensitivityVolume = sensitivity;
        aim().transform().SetLocalEulerAngles({0, 0, 0});
        Press(Centre() - Vector2(60, 0));
        const float yaw0 = Yaw();
        Drag({3, 0}, 20);
        const float turned = Yaw() - yaw0;
        Release();
        return turned;
    };
    const float full = turn(1.f);
    ASSERT_GT(full, 1.f);
    EXPECT_NEAR(turn(0.5f), full / 2, full * 0.02f);
    EXPECT_EQ(CameraControl::AimSensitivity(), 0.5f);
    game::SaveData::Instance().SensitivityVolume = -4.f;  // a damaged record
    EXPECT_EQ(CameraControl::AimSensitivity(), 0.1f);
    game::SaveData::Instance().SensitivityVolume = std::nanf("");
    EXPECT_EQ(CameraControl::AimSensitivity(), 1.f);
}

}  // namespace

namespace {

// A drag of the same pixels turns the view by an angle proportional to the scope's field of view,
// so the picture moves as far on the screen at every zoom; the finger rests (still held) until the
// smoothed speed has passed on the whole drag.
TEST_F(AimCamera, TheSameDragTurnsInProportionToTheFieldOfView) {
    Battle(0);
    weapon().aimFOVLerp = false;  // the zoom under test stays put while the finger is down
    gm().SetBulletNumber(0);      // letting go fires nothing
    struct Zoom {
        float fov;
    };
    const Zoom zooms[] = {{40.f}, {30.f}, {18.f}, {12.f}, {6.f}};
    std::vector<std::pair<float, float>> turns;  // (fov, yaw turned)
    for (const Zoom& z : zooms) {
        weapon().gunCamera->fieldOfView = z.fov;
        aim().transform().SetLocalEulerAngles({0, 0, 0});
        aim().arms->transform().SetLocalEulerAngles({5, 0, 0});
        Press(Centre() - Vector2(60, 0));
        const float yaw0 = Yaw(), pitch0 = Pitch();
        Drag({4, 2}, 30);  // 120 pixels right, 60 up
        Seconds(1.5f);     // held still: the speed settles to 0
        turns.emplace_back(z.fov, Yaw() - yaw0);
        EXPECT_NEAR((pitch0 - Pitch()) / (Yaw() - yaw0), 0.5f, 0.05f) << "fov " << z.fov;
        Release();
    }
    const float perDegreeOfView = turns[0].second / turns[0].first;
    EXPECT_NEAR(turns[0].second, 120 * 0.1f, 0.5f) << "unzoomed, a pixel turns the view 0.1 degrees";
    for (auto [fov, turned] : turns)
        EXPECT_NEAR(turned / fov, perDegreeOfView, perDegreeOfView * 0.03f) << "fov " << fov;
    EXPECT_NEAR(aim().TurnPerPixel(), 0.1f * 6.f / 40.f, 1e-5f);
}

}  // namespace
