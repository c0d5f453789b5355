#pragma once

#include "Runtime/GUI/InputEvent.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Tests/Support/Runtime/BuiltinShadersForTests.h"
#include "Tests/Support/Runtime/HeadlessGfxDevice.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// The GUI drawing tests' 64 x 64 device, opened once for the program (the clip texture and the GUI
// materials live for the process, so they must not outlive their context), a 64 x 64 screen, the
// built-in GUI shaders read from the data builder's sources, and fresh clip-stack globals. Each
// test starts on a black frame.
class GUIDrawTest : public ::testing::Test
{
protected:
    static constexpr int kSize = 64;

    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Begins a GUI frame for an event of that type with the mouse at the point.
    InputEvent BeginFrame(int type, const Vector2f& mouse = Vector2f(0.0F, 0.0F));
    // A texture of one colour, destroyed with the test.
    Texture2D& MakeSolidTexture(const ColorRGBA32& color, int size = 4);
    // One pixel of the frame with GUI coordinates: x from the left, y from the top.
    ColorRGBA32 GUIPixel(int x, int y) const;
    // A black frame with the device's matrices untouched.
    void ClearFrame();
    // The text of a built-in resource's source file of the data builder.
    static std::string ReadBuiltinShader(const std::string& file);

    std::unique_ptr<BuiltinShadersForTests> shaders;

private:
    std::vector<int> m_Objects;
};
