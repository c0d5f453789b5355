/*
 * Builds the scene that GUI tests draw and probe: a camera with a GUI layer, plus elements and
 * textures made on request. SetUp runs the base's setup before it adds the test shader, the camera
 * and the layer, which the tests then share through the fixture. The Make helpers hand what they
 * create to Keep, and DrawFrame prepares pixel space before the layer draws into it.
 */
#include "Tests/Runtime/Camera/GUITestSupport.h"

#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"

void GUITestBase::SetUp()
{
    RenderLoopTestBase::SetUp();
    m_Shaders = std::make_unique<BuiltinShadersForTests>();
    m_Shaders->Add("Internal-GUITexture.shader", kTestCopyShader);
    m_Camera = &MakeCamera("camera");
    std::string error;
    m_Layer = static_cast<GUILayer*>(AddComponent(*m_Camera->GetGameObject(), "GUILayer", &error));
    // A failed assertion returns from SetUp here, so the draw below never runs on a null layer.
    ASSERT_NE(m_Layer, nullptr) << error;
    // Earlier tests' removals are still pending.
    m_Layer->RenderGUILayer();
}

void GUITestBase::TearDown()
{
    RenderLoopTestBase::TearDown();
    // Released last, so the shader is still registered while the base tears down.
    m_Shaders.reset();
}

GUITexture& GUITestBase::MakeGUITexture(const std::string& name, Texture2D* texture,
                                        const Rectf& inset, const Vector3f& position,
                                        const Vector3f& scale)
{
    Vektu::GameObject& gameObject = CreateGameObject(name, "GUITexture", nullptr);
    Keep(gameObject);
    Transform& transform = gameObject.GetComponentT<Transform>();
    transform.SetPosition(position);
    transform.SetLocalScale(scale);
    GUITexture& element = gameObject.GetComponentT<GUITexture>();
    element.SetTexture(texture);
    element.SetPixelInset(inset);
    return element;
}

GUIText& GUITestBase::MakeGUIText(const std::string& name, const std::string& text,
                                  const Vector3f& position)
{
    Vektu::GameObject& gameObject = CreateGameObject(name, "GUIText", nullptr);
    Keep(gameObject);
    gameObject.GetComponentT<Transform>().SetPosition(position);
    GUIText& element = gameObject.GetComponentT<GUIText>();
    element.SetText(text);
    return element;
}

Texture2D& GUITestBase::MakeTexture(int width, int height, const std::vector<ColorRGBA32>& texels)
{
    Texture2D* texture = CreateObjectFromCode<Texture2D>();
    Keep(*texture);
    texture->InitTexture(width, height, kTextureFormatRGBA32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // A one-entry list colours every texel. Otherwise the list must hold width * height
            // entries, which is not checked: in a 3 x 2 texture, texel (1, 1) reads entry 1 * 3 +
            // 1 = 4.
            const size_t index = texels.size() == 1 ? 0 : static_cast<size_t>(y * width + x);
            texture->SetPixel(0, x, y, ColorRGBAf(texels[index]));
        }
    // Probes read whole texels.
    texture->SetFilterMode(kTexFilterNearest);
    texture->SetWrapMode(kTexWrapClamp);
    texture->UpdateImageData();
    return *texture;
}

void GUITestBase::DrawFrame()
{
    headless.SetUpPixelSpace();
    m_Layer->RenderGUILayer();
}
