/*
 * Gives GUI drawing tests a device, shaders and textures, and lets them read back the pixels they
 * drew. The device is opened for the suite and kept until the program ends, while shaders, clip
 * globals and textures are made anew for each test. A test begins a frame, draws through the GUI
 * code and checks single pixels. TearDown destroys the test's objects before it shuts the shader
 * system down.
 */
#include "Tests/Runtime/GUI/GUIDrawTestSupport.h"

#include "External/shadeform/Library/shadeform.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Filters/Misc/TextMeshGenerator2.h"
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/Core/TestFolders.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <fstream>
#include <sstream>

namespace
{
const int kSurfaceSize = 64;

HeadlessGfxDevice& ProgramDevice()
{
    // A function-local static is built on the first call, so the device opens when SetUpTestSuite
    // asks for it and not during static initialisation.
    static HeadlessGfxDevice device(kSurfaceSize, kSurfaceSize);
    return device;
}
} // namespace

void GUIDrawTest::SetUpTestSuite()
{
    InitializeObjectModelForTests();
    ProgramDevice();
    if (GetScreenManagerPtr() == nullptr)
        InitScreenManager();
}

void GUIDrawTest::SetUp()
{
    ASSERT_TRUE(ProgramDevice().IsOpen()) << "no headless GL device";
    ShadeForm::InitShadeForm();
    GetScreenManager().SetupScreenManagerEditor(kSize, kSize);
    shaders = std::make_unique<BuiltinShadersForTests>();
    shaders->Add("Internal-GUITextureClip.shader",
                 ReadBuiltinShader("Internal-GUITextureClip.shadeform"));
    shaders->Add("Internal-GUITextureClipText.shader",
                 ReadBuiltinShader("Internal-GUITextureClipText.shadeform"));
    shaders->Add("Internal-GUITextureUnclipped.shader",
                 ReadBuiltinShader("Internal-GUITextureUnclipped.shadeform"));
    // TearDown leaves the clip globals in place, so those of the previous test are released before
    // new ones are made.
    ReleaseGUIClipGlobals();
    InitGUIClipGlobals();
    ClearFrame();
}

void GUIDrawTest::TearDown()
{
    TextMeshGenerator2::Flush();
    // Newest first. Looking each object up by its ID skips one that the test has already
    // destroyed.
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        if (Object* object = Object::IDToPointer(*it))
            DestroySingleObject(object);
    m_Objects.clear();
    shaders.reset();
    Shader::CleanupDefaultShader();
    ShadeForm::CleanupShadeForm();
}

InputEvent GUIDrawTest::BeginFrame(int type, const Vector2f& mouse)
{
    InputEvent event;
    event.type = type;
    event.mousePosition = mouse;
    GUIClip::Begin(event, type);
    return event;
}

Texture2D& GUIDrawTest::MakeSolidTexture(const ColorRGBA32& color, int size)
{
    Texture2D* texture = CreateObjectFromCode<Texture2D>();
    m_Objects.push_back(texture->GetInstanceID());
    texture->InitTexture(size, size, kTextureFormatRGBA32);
    ColorRGBA32* texels = reinterpret_cast<ColorRGBA32*>(texture->GetRawImageData());
    for (int i = 0; i < size * size; ++i)
        texels[i] = color;
    texture->UpdateImageDataDontTouchMipmap();
    return *texture;
}

ColorRGBA32 GUIDrawTest::GUIPixel(int x, int y) const
{
    // GUI rows count from the top and the device's from the bottom, so y 0 reads row 63 and y 63
    // reads row 0.
    return ProgramDevice().ReadPixel(x, kSize - 1 - y);
}

void GUIDrawTest::ClearFrame()
{
    ProgramDevice().SetUpPixelSpace();
}

std::string GUIDrawTest::ReadBuiltinShader(const std::string& file)
{
    std::ifstream in(GetSourceFolderForTests() + "/Tools/DataBuilder/BuiltinResources/" + file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
