/*
 * Checks the manager that holds key, mouse and joystick state together with the list of axes, and
 * the stored form of that list. Setters record what the devices report, ProcessInput updates the
 * axes from it, queries by name search the list, and InputEndFrame drops what belongs to one frame
 * only. The storage tests build the expected bytes by hand, write and read an InputManager against
 * them, and feed in damaged data.
 */
#include "Runtime/Input/InputManager.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/TimeManager.h"
#include "Tests/Runtime/Misc/SettingsTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>

namespace
{
const int kSpace = 32;
const int kInputManagerRight = 275;

class InputManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { input = NewObject<InputManager>(); }
    void TearDown() override { DestroySingleObject(input); }

    static InputAxis NamedAxis(const char* name, int kind, float value)
    {
        InputAxis axis(name);
        axis.type = kind;
        axis.value = value;
        // Twice the value, so that a query's result tells which of the two fields it came from.
        axis.rawValue = value * 2.0F;
        return axis;
    }

    InputManager* input = nullptr;
};

// --- keys and buttons ------------------------------------------------------------------------

TEST_F(InputManagerTest, AKeyPressedAndReleasedInOneFrameCountsForThatFrame)
{
    input->SetKeyState(kSpace, true);
    input->SetKeyState(kSpace, false);
    // A short tap would be lost if only the current state counted, so the mark for going down
    // keeps the key held until the frame ends.
    EXPECT_TRUE(input->GetKey(kSpace)) << "went down this frame";
    EXPECT_TRUE(input->GetKeyDown(kSpace));
    EXPECT_TRUE(input->GetKeyUp(kSpace));
    EXPECT_TRUE(input->GetButton("Jump"));
    EXPECT_TRUE(input->GetButtonDown("Jump"));
    EXPECT_TRUE(input->GetButtonUp("Jump"));
    EXPECT_TRUE(input->GetAnyKey());
    EXPECT_TRUE(input->GetAnyKeyThisFrame());

    input->InputEndFrame();
    EXPECT_FALSE(input->GetKey(kSpace));
    EXPECT_FALSE(input->GetButtonDown("Jump"));
    EXPECT_FALSE(input->GetButtonUp("Jump"));
    EXPECT_FALSE(input->GetAnyKey());
}

TEST_F(InputManagerTest, AHeldKeyStaysHeldAcrossFramesAndRepeatsChangeNothing)
{
    input->SetKeyState(kSpace, true);
    input->SetKeyState(kSpace, true);
    input->InputEndFrame();
    // Repeated in a new frame, as a keyboard's auto-repeat does. The down mark is set by the
    // change from released to held, so a repeat brings no second press.
    input->SetKeyState(kSpace, true);
    EXPECT_TRUE(input->GetKey(kSpace));
    EXPECT_FALSE(input->GetKeyDown(kSpace)) << "already held";
    EXPECT_TRUE(input->GetAnyKey());
    EXPECT_FALSE(input->GetAnyKeyThisFrame());

    input->SetKeyState(kSpace, false);
    input->InputEndFrame();
    input->SetKeyState(kSpace, false);
    EXPECT_FALSE(input->GetKeyUp(kSpace)) << "already released";
}

TEST_F(InputManagerTest, ButtonDownAndUpAskOnlyKeyAxesButtonAsksEveryAxis)
{
    // A joystick axis that also has a button: GetButton looks at the keys of an axis of any kind,
    // while GetButtonDown and GetButtonUp pass over those that are not key axes.
    InputAxis stick("Probe");
    stick.MakeJoystick(0);
    stick.positiveButton = kMouseButton0;
    // The list takes a copy, so the axis has to be complete before it is pushed.
    input->GetAxes().push_back(stick);
    input->SetKeyState(kMouseButton0, true);
    EXPECT_TRUE(input->GetButton("Probe"));
    EXPECT_FALSE(input->GetButtonDown("Probe"));
    input->SetKeyState(kMouseButton0, false);
    EXPECT_FALSE(input->GetButtonUp("Probe"));
    EXPECT_FALSE(input->GetButton("No such axis"));
}

TEST_F(InputManagerTest, KeyCodesOutsideTheTableAreNeverHeld)
{
    // Zero stands for no key and is refused like the codes outside the table. kKeyCount is the
    // first code past its end.
    for (int key : {-1, 0, kKeyCount, INT_MAX, INT_MIN})
    {
        input->SetKeyState(key, true);
        EXPECT_FALSE(input->GetKey(key)) << key;
        EXPECT_FALSE(input->GetKeyDown(key)) << key;
        EXPECT_FALSE(input->GetKeyUp(key)) << key;
    }
    EXPECT_FALSE(input->GetAnyKey());
    // An axis whose stored keys are none is not pressed by them.
    InputAxis unset("Unset");
    input->GetAxes().push_back(unset);
    // If code 0 could be held, every axis with an empty key slot would count as pressed.
    EXPECT_FALSE(input->GetButton("Unset"));
}

// --- axes ------------------------------------------------------------------------------------

TEST_F(InputManagerTest, AnAxisNameAnswersItsStrongestAxisTheFirstOfEqualOnes)
{
    const struct
    {
        float first, second, value;
    } cases[] = {
        {0.2F, -0.5F, -0.5F}, {0.5F, -0.5F, 0.5F}, {-0.5F, 0.5F, -0.5F}, {0.0F, 0.0F, 0.0F}};
    for (const auto& test : cases)
    {
        input->GetAxes() = {NamedAxis("H", InputAxis::kKeyOrButton, test.first),
                            NamedAxis("Other", InputAxis::kKeyOrButton, 0.9F),
                            NamedAxis("H", InputAxis::kJoystickAxis, test.second)};
        EXPECT_EQ(input->GetAxis("H"), test.value) << test.first << " " << test.second;
    }
    EXPECT_EQ(input->GetAxis("h"), 0.0F) << "names match exactly";
    // Raw: a key axis's raw value, any other kind's value.
    input->GetAxes() = {NamedAxis("H", InputAxis::kKeyOrButton, 0.3F),
                        NamedAxis("H", InputAxis::kJoystickAxis, -0.4F)};
    // The key axis offers its raw 0.6, the joystick axis its value -0.4. Were the joystick's raw
    // field used, its -0.8 would win.
    EXPECT_FLOAT_EQ(input->GetAxisRaw("H"), 0.6F);
    input->GetAxes()[0].rawValue = 0.1F;
    // With the key axis down to 0.1, the joystick's -0.4 is the stronger.
    EXPECT_FLOAT_EQ(input->GetAxisRaw("H"), -0.4F);
}

TEST_F(InputManagerTest, ProcessingCombinesTheJoysticksAndUpdatesEveryAxisWithTheFrameTime)
{
    TimeManager& time = GetTimeManager();
    const float deltaTime = time.GetDeltaTime();
    // Without a frame time the key axis could not rise, and the checks below would mean nothing.
    ASSERT_GT(deltaTime, 0.0F);
    SetManagerPtrInContext(ManagerContext::kInputManager, input);
    input->SetJoystickPosition(2, 0, 0.6F);
    input->SetJoystickPosition(7, 0, -0.8F);
    // A value put directly on joystick 0 to show that ProcessInput overwrites it: no other
    // joystick moves axis 1, so it comes out as 0.
    input->SetJoystickPosition(0, 1, 0.9F);
    input->SetKeyState(kInputManagerRight, true);
    input->ProcessInput();

    EXPECT_EQ(input->GetJoystickPosition(0, 0), -0.8F) << "the strongest joystick";
    EXPECT_EQ(input->GetJoystickPosition(0, 1), 0.0F) << "joystick 0 is made afresh";
    // The first default axis is the key one for "Horizontal", with a sensitivity of 3. The minimum
    // covers a frame time above a third of a second, where the value is capped at 1.
    EXPECT_FLOAT_EQ(input->GetAxes()[0].value, std::fmin(3.0F * deltaTime, 1.0F));
    // The default joystick axis reads joystick 0, so it sees -0.8, and its dead zone of 0.19
    // leaves -0.61 / 0.81, about -0.75. That beats the key axis as long as the frame is shorter
    // than about a quarter of a second.
    EXPECT_NEAR(input->GetAxis("Horizontal"), -(0.8F - 0.19F) / 0.81F, 1e-5F)
        << "the joystick outweighs the keys";

    input->SetJoystickPosition(7, 0, 0.0F);
    input->ProcessInput();
    // The combination is worked out anew each time, so joystick 2 takes over as soon as joystick 7
    // is centred.
    EXPECT_EQ(input->GetJoystickPosition(0, 0), 0.6F);
    // Taken out of the context before TearDown destroys the manager, or the context would keep a
    // pointer to a dead object.
    SetManagerPtrInContext(ManagerContext::kInputManager, nullptr);
}

TEST_F(InputManagerTest, JoysticksOutsideTheTableReadZeroAndTakeNothing)
{
    // Each index is checked by itself: axis 20 of joystick 0 is refused even though the joystick
    // exists. Valid axes run from 0 to 19.
    const int outside[][2] = {{-1, 0}, {kJoystickCount, 0}, {0, -1}, {0, 20}, {INT_MAX, INT_MAX}};
    for (const auto& at : outside)
    {
        input->SetJoystickPosition(at[0], at[1], 0.5F);
        EXPECT_EQ(input->GetJoystickPosition(at[0], at[1]), 0.0F) << at[0] << " " << at[1];
    }
    input->SetJoystickPosition(11, 19, 0.5F);
    EXPECT_EQ(input->GetJoystickPosition(11, 19), 0.5F) << "the last one is in the table";
}

TEST_F(InputManagerTest, TheFrameEndKeepsHeldKeysAndThePositionAndAResetClearsEverything)
{
    input->SetKeyState(kSpace, true);
    input->SetMousePosition(Vector2f(10.0F, 20.0F));
    input->SetMouseDelta(Vector3f(1.0F, 2.0F, 3.0F));
    input->SetWindowMovement(Vector2f(4.0F, 5.0F));
    input->SetJoystickPosition(3, 3, 0.5F);
    input->GetAxes()[0].value = 0.5F;
    input->InputEndFrame();
    EXPECT_TRUE(input->GetKey(kSpace));
    EXPECT_FALSE(input->GetKeyDown(kSpace));
    EXPECT_EQ(input->GetMousePosition().x, 10.0F);
    EXPECT_EQ(input->GetMouseDelta().x, 0.0F);
    EXPECT_EQ(input->GetMouseDelta().z, 0.0F);
    EXPECT_EQ(input->GetWindowMovement().y, 0.0F);
    // Axis values outlast the frame, because key axes go on rising or falling from them in the
    // next one.
    EXPECT_EQ(input->GetAxes()[0].value, 0.5F);

    // Set again because the end of the frame has already cleared it, so the zero below can only
    // come from CheckConsistency.
    input->SetMouseDelta(Vector3f(1.0F, 2.0F, 3.0F));
    // This call is the reset: it releases the keys, which InputEndFrame does not, and zeroes axis
    // values, joysticks and movement. The mouse position is the exception and stays.
    input->CheckConsistency();
    EXPECT_FALSE(input->GetAnyKey());
    EXPECT_EQ(input->GetAxes()[0].value, 0.0F);
    EXPECT_EQ(input->GetJoystickPosition(3, 3), 0.0F);
    EXPECT_EQ(input->GetMouseDelta().y, 0.0F);
    // The pointer has not moved just because the input was reset, so its position survives.
    EXPECT_EQ(input->GetMousePosition().y, 20.0F);
}

// --- the default axes and the stored form ----------------------------------------------------

TEST_F(InputManagerTest, ANewManagerHasTheSeventeenDefaultAxes)
{
    const struct
    {
        const char* name;
        int kind;
        const char *positive, *negative, *altPositive, *altNegative;
        float gravity, dead, sensitivity;
        bool snap, invert;
        int axis;
    } expected[] = {
        {"Horizontal", 0, "right", "left", "d", "a", 3, 0.001F, 3, true, false, 0},
        {"Vertical", 0, "up", "down", "w", "s", 3, 0.001F, 3, true, false, 0},
        {"Fire1", 0, "left ctrl", "", "mouse 0", "", 1000, 0.001F, 1000, false, false, 0},
        {"Fire2", 0, "left alt", "", "mouse 1", "", 1000, 0.001F, 1000, false, false, 0},
        {"Fire3", 0, "left cmd", "", "mouse 2", "", 1000, 0.001F, 1000, false, false, 0},
        {"Jump", 0, "space", "", "", "", 1000, 0.001F, 1000, false, false, 0},
        {"Mouse X", 1, "", "", "", "", 0, 0, 0.1F, false, false, 0},
        {"Mouse Y", 1, "", "", "", "", 0, 0, 0.1F, false, false, 1},
        {"Mouse ScrollWheel", 1, "", "", "", "", 0, 0, 0.1F, false, false, 2},
        {"Window Shake X", 3, "", "", "", "", 0, 0, 0.1F, false, false, 0},
        {"Window Shake Y", 3, "", "", "", "", 0, 0, 0.1F, false, false, 1},
        {"Horizontal", 2, "", "", "", "", 0, 0.19F, 1, false, false, 0},
        {"Vertical", 2, "", "", "", "", 0, 0.19F, 1, false, true, 1},
        {"Fire1", 0, "joystick button 0", "", "", "", 1000, 0.001F, 1000, false, false, 0},
        {"Fire2", 0, "joystick button 1", "", "", "", 1000, 0.001F, 1000, false, false, 0},
        {"Fire3", 0, "joystick button 2", "", "", "", 1000, 0.001F, 1000, false, false, 0},
        {"Jump", 0, "joystick button 3", "", "", "", 1000, 0.001F, 1000, false, false, 0},
    };
    // Emptied first, so the list compared below is the one that Reset makes.
    input->GetAxes().clear();
    input->Reset();
    const InputManager::Axes& axes = input->GetAxes();
    ASSERT_EQ(axes.size(), std::size(expected));
    for (size_t i = 0; i < axes.size(); ++i)
    {
        const InputAxis& axis = axes[i];
        EXPECT_EQ(axis.m_Name, expected[i].name) << i;
        EXPECT_EQ(axis.type, expected[i].kind) << i;
        EXPECT_EQ(KeyToString(axis.positiveButton), expected[i].positive) << i;
        EXPECT_EQ(KeyToString(axis.negativeButton), expected[i].negative) << i;
        EXPECT_EQ(KeyToString(axis.altPositiveButton), expected[i].altPositive) << i;
        EXPECT_EQ(KeyToString(axis.altNegativeButton), expected[i].altNegative) << i;
        EXPECT_EQ(axis.gravity, expected[i].gravity) << i;
        EXPECT_EQ(axis.dead, expected[i].dead) << i;
        EXPECT_EQ(axis.sensitivity, expected[i].sensitivity) << i;
        EXPECT_EQ(axis.snap, expected[i].snap) << i;
        EXPECT_EQ(axis.invert, expected[i].invert) << i;
        EXPECT_EQ(axis.axis, expected[i].axis) << i;
        // Number 0 is the combination of all joysticks, so the defaults respond to whichever one
        // is used.
        EXPECT_EQ(axis.joyNum, 0) << i;
    }
    EXPECT_FALSE(input->ShouldQuit());
    EXPECT_TRUE(input->GetEatKeyPressOnTextFieldFocus());
    EXPECT_FALSE(input->GetTextFieldInput());
}

// The stored form of one axis, key codes as names.
ByteBuilder& AppendAxis(ByteBuilder& bytes, const char* name, const char* negative,
                        const char* positive, const char* altNegative, const char* altPositive,
                        float dead, int kind)
{
    AppendString(bytes, name);
    AppendString(bytes, "described");
    AppendString(bytes, "");
    AppendString(bytes, negative);
    AppendString(bytes, positive);
    AppendString(bytes, altNegative);
    AppendString(bytes, altPositive);
    // Gravity, dead zone and sensitivity, then snap on and invert off. The two flags take one byte
    // each, so two zeros bring the stream back to a multiple of four before the integers.
    bytes.Float(3.0F).Float(dead).Float(0.5F).UInt8(1).UInt8(0).Zeros(2);
    // The kind varies, while axis 1 and joystick 2 are fixed. The builder is returned so that
    // calls can be chained.
    return bytes.Int32(kind).Int32(1).Int32(2);
}

TEST_F(InputManagerTest, TheAxesAreStoredWithKeyNamesInTheirOrder)
{
    InputAxis axis("Fire");
    axis.descriptiveName = "described";
    axis.positiveButton = StringToKey("left ctrl");
    axis.altPositiveButton = StringToKey("mouse 0");
    // A key without a name is written as an empty string and so would read back as no key.
    axis.altNegativeButton = 'A'; // has no name
    axis.gravity = 3.0F;
    axis.dead = 0.25F;
    axis.sensitivity = 0.5F;
    axis.snap = true;
    axis.type = InputAxis::kKeyOrButton;
    axis.axis = 1;
    axis.joyNum = 2;
    input->GetAxes() = {axis};
    ByteBuilder expected;
    // The number of axes comes before the first one.
    expected.Int32(1);
    AppendAxis(expected, "Fire", "", "left ctrl", "", "mouse 0", 0.25F, 0);
    EXPECT_EQ(ToVector(WriteObject(*input)), expected.Bytes());

    const TypeTree tree = DescribeObject(*input);
    EXPECT_EQ(FieldLines(tree), (std::vector<std::string>{"m_Axes vector"}));
    EXPECT_EQ(GivenFlags(*FindChild(tree, "m_Axes")), 0x800u);
    // The vector node holds an array node, whose second child describes one element.
    const TypeTree& element = Child(Child(*FindChild(tree, "m_Axes"), 0), 1);
    EXPECT_EQ(element.m_TypeName, "InputAxis");
    // The layout has to match AppendAxis field by field; the align mark on the second flag is what
    // the two zero bytes stand for. The current value and raw value are not stored.
    EXPECT_EQ(FieldLines(element),
              (std::vector<std::string>{
                  "m_Name string", "descriptiveName string", "descriptiveNegativeName string",
                  "negativeButton string", "positiveButton string", "altNegativeButton string",
                  "altPositiveButton string", "gravity float", "dead float", "sensitivity float",
                  "snap bool", "invert bool align", "type int", "axis int", "joyNum int"}));
}

TEST_F(InputManagerTest, StoredAxesReadBackAndUnknownKeyNamesReadAsNoKey)
{
    ByteBuilder bytes;
    bytes.Int32(2);
    // The alternative negative key differs from a real name only in its capital letter, to show
    // that it is not matched.
    AppendAxis(bytes, "Jump", "", "space", "Space", "joystick 3 button 4", 0.1F, 0);
    // Damaged in several ways: two unknown key names, a dead zone above 1 and a kind that does not
    // exist. Reading still has to use up exactly its bytes, or whatever follows would be read from
    // the wrong place.
    AppendAxis(bytes, "Broken", "no such key", "SPACE", "", "", 1.5F, 7);
    ASSERT_EQ(ReadObject(*input, bytes.Array()), bytes.Bytes().size());
    const InputManager::Axes& axes = input->GetAxes();
    ASSERT_EQ(axes.size(), 2u);
    EXPECT_EQ(axes[0].m_Name, "Jump");
    EXPECT_EQ(axes[0].descriptiveName, "described");
    EXPECT_EQ(axes[0].positiveButton, kSpace);
    EXPECT_EQ(axes[0].altNegativeButton, 0) << "names are case-sensitive";
    EXPECT_EQ(axes[0].altPositiveButton, 394);
    EXPECT_EQ(axes[0].negativeButton, 0);
    EXPECT_EQ(axes[0].sensitivity, 0.5F);
    EXPECT_TRUE(axes[0].snap);
    EXPECT_EQ(axes[0].axis, 1);
    EXPECT_EQ(axes[0].joyNum, 2);
    EXPECT_EQ(axes[1].negativeButton, 0);
    EXPECT_EQ(axes[1].positiveButton, 0);

    // The damaged axis does nothing when the frame runs.
    SetManagerPtrInContext(ManagerContext::kInputManager, input);
    // With the key held, "Jump" has to respond, which shows that the damaged axis next to it does
    // not stop the update of the others.
    input->SetKeyState(kSpace, true);
    input->ProcessInput();
    EXPECT_EQ(input->GetAxis("Broken"), 0.0F);
    EXPECT_EQ(input->GetAxisRaw("Jump"), 1.0F);
    SetManagerPtrInContext(ManagerContext::kInputManager, nullptr);
}

TEST_F(InputManagerTest, AnAxisCountLongerThanTheDataIsRefused)
{
    ByteBuilder bytes;
    // Claims a thousand axes where the data holds one. The count is checked against the remaining
    // data, and the whole list is refused, including the axis that is there.
    bytes.Int32(1000);
    AppendAxis(bytes, "Only", "", "space", "", "", 0.1F, 0);
    LogCapture log;
    ReadObject(*input, bytes.Array());
    // Nothing of the former list stays either, so after such a read the manager has no axes at
    // all.
    EXPECT_TRUE(input->GetAxes().empty());
    EXPECT_TRUE(log.Contains("Array size out of bounds!"));
}

TEST_F(InputManagerTest, TheDefaultAxesSurviveAWriteAndARead)
{
    InputManager* copy = NewObject<InputManager>();
    // Emptied so that the defaults found afterwards can only have come from the bytes.
    copy->GetAxes().clear();
    const dynamic_array<unsigned char> bytes = WriteObject(*input);
    EXPECT_EQ(ReadObject(*copy, bytes), bytes.size());
    ASSERT_EQ(copy->GetAxes().size(), input->GetAxes().size());
    // Writing the copy and comparing the bytes covers every stored field at once. It works because
    // every key the defaults use has a name that reads back to the same code.
    EXPECT_EQ(ToVector(WriteObject(*copy)), ToVector(bytes));
    DestroySingleObject(copy);
}
} // namespace
