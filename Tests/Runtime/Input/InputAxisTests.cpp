/*
 * Steps single input axes by hand and checks the value they reach for keys, buttons, joysticks,
 * mouse and window movement. Each test puts device state into an InputManager, calls Update with a
 * chosen frame time and reads the smoothed value and the raw one. Key axes carry their value from
 * one update to the next, so the number and order of updates matter; the other kinds follow the
 * current device state.
 */
#include "Runtime/Input/InputAxis.h"
#include "Runtime/Input/InputManager.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace
{
// With the key axis's sensitivity and gravity of 3, one such frame moves the value by 3 / 60 =
// 0.05.
const float kFrame = 1.0F / 60.0F;
const int kRight = 275;
const int kLeft = 276;

class InputAxisTest : public ::testing::Test
{
protected:
    // Runs once, before the first test, because producing an InputManager needs the object model.
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }
    void SetUp() override
    {
        input = static_cast<InputManager*>(
            Object::Produce(ClassID(InputManager), 0, kMemBaseObject, kCreateOnMainThread));
    }
    void TearDown() override { DestroySingleObject(input); }

    // A key held or released from an earlier frame on: this frame's down and up marks are gone.
    void Hold(int key, bool held)
    {
        input->SetKeyState(key, held);
        // Ending the frame matters for releases too: a key that went down in the current frame
        // still counts as held after it is let go.
        input->InputEndFrame();
    }
    static InputAxis KeyAxis()
    {
        InputAxis axis("Horizontal");
        // The two zeros leave the alternative keys unset.
        axis.MakeAnalogKey(kRight, kLeft, 0, 0);
        return axis;
    }
    // A joystick axis of joystick 1, axis 0, at the given position.
    InputAxis JoystickAt(float position, float sensitivity, float dead)
    {
        InputAxis axis("Stick");
        axis.MakeJoystick(0);
        axis.joyNum = 1;
        axis.sensitivity = sensitivity;
        axis.dead = dead;
        // The position lives in the shared manager, so a second call replaces it and each axis has
        // to be updated before the next one is made.
        input->SetJoystickPosition(1, 0, position);
        return axis;
    }

    InputManager* input = nullptr;
};

TEST_F(InputAxisTest, AKeyAxisRisesAndFallsAtItsSensitivityAndGravityAndSnapsBack)
{
    InputAxis axis = KeyAxis();
    Hold(kRight, true);
    for (int frame = 1; frame <= 20; ++frame)
    {
        axis.Update(*input, kFrame);
        EXPECT_NEAR(axis.value, 0.05F * frame, 1e-5F) << "frame " << frame;
        EXPECT_EQ(axis.rawValue, 1.0F);
    }
    // Twenty steps of 0.05 reach 1, and this further one has to be cut off.
    axis.Update(*input, kFrame);
    EXPECT_EQ(axis.value, 1.0F) << "never above 1";

    Hold(kRight, false);
    for (int frame = 1; frame <= 19; ++frame)
    {
        axis.Update(*input, kFrame);
        EXPECT_NEAR(axis.value, 1.0F - 0.05F * frame, 1e-5F) << "frame " << frame;
        EXPECT_EQ(axis.rawValue, 0.0F);
    }
    axis.Update(*input, kFrame);
    // Rounding may leave a tiny rest after the twentieth step down; the extra update clears it, so
    // the next check can be exact.
    axis.Update(*input, kFrame);
    EXPECT_EQ(axis.value, 0.0F) << "gravity stops at 0";

    Hold(kRight, true);
    // Ten frames bring the value to 0.5, far enough from 0 to tell snapping from a normal fall.
    for (int frame = 0; frame < 10; ++frame)
        axis.Update(*input, kFrame);
    Hold(kRight, false);
    Hold(kLeft, true);
    axis.Update(*input, kFrame);
    EXPECT_EQ(axis.value, 0.0F) << "the opposite key snaps to 0 in one frame";
    EXPECT_EQ(axis.rawValue, -1.0F);
    axis.Update(*input, kFrame);
    EXPECT_NEAR(axis.value, -0.05F, 1e-5F);
}

TEST_F(InputAxisTest, WithoutSnapAnOppositeKeyReversesThroughGravityToo)
{
    InputAxis axis = KeyAxis();
    axis.snap = false;
    axis.value = 0.5F;
    Hold(kLeft, true);
    axis.Update(*input, 0.1F);
    // Both rates are 3, so each takes 3 x 0.1 = 0.3 and the value goes from 0.5 to -0.1. In the
    // next update it is no longer positive, gravity stays out, and -0.1 - 0.3 gives -0.4.
    EXPECT_NEAR(axis.value, 0.5F - 0.3F - 0.3F, 1e-6F)
        << "sensitivity, then gravity while positive";
    axis.Update(*input, 0.1F);
    EXPECT_NEAR(axis.value, -0.4F, 1e-6F) << "past 0 only the sensitivity";
}

TEST_F(InputAxisTest, AButtonAxisIsFullInItsFirstFrame)
{
    InputAxis axis("Fire1");
    axis.MakeButton(kMouseButton0, 0);
    input->SetKeyState(kMouseButton0, true);
    for (float deltaTime : {1.0F / 120.0F, kFrame, 1.0F / 10.0F})
    {
        // Reset so that every frame time starts from rest. A button's sensitivity is 1000, so even
        // 1 / 120 s would add more than 8, which is cut to 1.
        axis.value = 0.0F;
        axis.Update(*input, deltaTime);
        EXPECT_EQ(axis.value, 1.0F) << deltaTime;
    }
}

TEST_F(InputAxisTest, TheRawValueOfKeysIsTheirDirection)
{
    const struct
    {
        bool positive, negative;
        float raw;
    } cases[] = {
        {false, false, 0.0F}, {true, false, 1.0F}, {false, true, -1.0F}, {true, true, 0.0F}};
    for (const auto& test : cases)
    {
        InputAxis axis = KeyAxis();
        axis.value = 0.25F;
        // Both keys are set in every case, as the manager keeps their state from the case before.
        Hold(kRight, test.positive);
        Hold(kLeft, test.negative);
        axis.Update(*input, kFrame);
        EXPECT_EQ(axis.GetValueRaw(), test.raw) << test.positive << test.negative;
        if (test.positive && test.negative)
        {
            EXPECT_EQ(axis.value, 0.25F) << "both keys hold the value";
        }
    }
}

TEST_F(InputAxisTest, AJoystickAxisHasADeadZoneAndStaysWithinOne)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        const char* name;
        float position, sensitivity, dead, value;
    } cases[] = {
        {"at the dead zone", 0.19F, 1.0F, 0.19F, 0.0F},
        {"inside it, negative", -0.19F, 1.0F, 0.19F, 0.0F},
        {"outside it", 0.595F, 1.0F, 0.19F, 0.5F},
        {"outside it, negative", -0.595F, 1.0F, 0.19F, -0.5F},
        {"full", 1.0F, 1.0F, 0.19F, 1.0F},
        {"beyond full", 1.5F, 1.0F, 0.19F, 1.0F},
        {"beyond full, negative", -3.0F, 1.0F, 0.19F, -1.0F},
        {"scaled to full", 0.5F, 2.0F, 0.19F, 1.0F},
        {"no dead zone", 0.25F, 1.0F, 0.0F, 0.25F},
        // A damaged file's dead zone of 1 or more, or none at all, never divides by zero.
        {"dead zone 1, inside", 0.5F, 1.0F, 1.0F, 0.0F},
        {"dead zone 1, full", 1.0F, 1.0F, 1.0F, 1.0F},
        {"dead zone 1, full negative", -1.0F, 1.0F, 1.0F, -1.0F},
        {"dead zone 2, full", 1.0F, 1.0F, 2.0F, 1.0F},
        {"dead zone NaN, inside", 0.5F, 1.0F, nan, 0.0F},
        {"dead zone NaN, full", 1.0F, 1.0F, nan, 1.0F},
    };
    for (const auto& test : cases)
    {
        InputAxis axis = JoystickAt(test.position, test.sensitivity, test.dead);
        axis.Update(*input, kFrame);
        EXPECT_NEAR(axis.value, test.value, 1e-5F) << test.name;
        // The raw field keeps the position as the device gave it, even 1.5 or -3, while
        // GetValueRaw returns the processed value for this kind.
        EXPECT_EQ(axis.rawValue, test.position) << test.name;
        EXPECT_EQ(axis.GetValueRaw(), axis.value) << test.name;
    }
}

TEST_F(InputAxisTest, MouseAndWindowAxesScaleTheirMovement)
{
    input->SetMouseDelta(Vector3f(4.0F, -6.0F, 2.0F));
    input->SetWindowMovement(Vector2f(10.0F, 20.0F));
    const struct
    {
        int kind, axis;
        float raw;
    } cases[] = {
        {InputAxis::kMouseMovement, 0, 4.0F},   {InputAxis::kMouseMovement, 1, -6.0F},
        {InputAxis::kMouseMovement, 2, 2.0F},   {InputAxis::kMouseMovement, 7, 2.0F},
        {InputAxis::kWindowMovement, 0, 10.0F}, {InputAxis::kWindowMovement, 1, 20.0F},
        {InputAxis::kWindowMovement, 5, 20.0F},
    };
    for (const auto& test : cases)
    {
        InputAxis axis("Moved");
        if (test.kind == InputAxis::kMouseMovement)
            axis.MakeMouse(test.axis);
        else
            axis.MakeWindowMovement(test.axis);
        axis.Update(*input, kFrame);
        EXPECT_EQ(axis.rawValue, test.raw) << test.kind << " " << test.axis;
        // Movement is already an amount per frame, so the factor 0.1 applies without the frame
        // time.
        EXPECT_FLOAT_EQ(axis.value, test.raw * 0.1F) << test.kind << " " << test.axis;
    }
}

TEST_F(InputAxisTest, AnInvertedAxisIsNegatedAndKeepsRisingFromItsStoredValue)
{
    InputAxis keys = KeyAxis();
    keys.invert = true;
    input->SetKeyState(kRight, true);
    keys.Update(*input, kFrame);
    keys.Update(*input, kFrame);
    // The stored value is the negated one, so the second update has to turn -0.05 back to 0.05
    // before it adds 0.05 and negates again. Rising straight from -0.05 would not get to -0.1.
    EXPECT_NEAR(keys.value, -0.1F, 1e-6F);
    EXPECT_EQ(keys.rawValue, -1.0F);

    InputAxis mouse("Mouse X");
    mouse.MakeMouse(0);
    mouse.invert = true;
    input->SetMouseDelta(Vector3f(5.0F, 0.0F, 0.0F));
    mouse.Update(*input, kFrame);
    EXPECT_FLOAT_EQ(mouse.value, -0.5F);
    EXPECT_EQ(mouse.rawValue, -5.0F);
}

TEST_F(InputAxisTest, AnAxisOfAnUnknownKindChangesNothing)
{
    input->SetKeyState(kRight, true);
    for (int kind : {-1, 4, 1000})
    {
        InputAxis axis = KeyAxis();
        axis.type = kind;
        // Inverted as well, to show that an unknown kind skips the negation along with everything
        // else.
        axis.invert = true;
        axis.value = 0.3F;
        axis.rawValue = 0.7F;
        axis.Update(*input, kFrame);
        EXPECT_EQ(axis.value, 0.3F) << kind;
        EXPECT_EQ(axis.rawValue, 0.7F) << kind;
    }
}
} // namespace
