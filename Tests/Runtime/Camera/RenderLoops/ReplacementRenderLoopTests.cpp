/*
 * Checks drawing a scene with a replacement shader, where the value of a tag in an object's own
 * shader picks the sub-shader that draws it. Most tests build objects with TypedMaterial and
 * AddObject and call the replacement loop through Draw; the later ones go through Camera, with its
 * own replacement shader or one passed to Render. The draws are noted with their colour, which
 * tells the sub-shader used from the object's own material. The last test reads pixels instead, to
 * cover a real MeshRenderer.
 */
#include "Runtime/Camera/RenderLoops/ReplacementRenderLoop.h"

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Support/Runtime/MeshForTests.h"
#include "Tests/Support/Runtime/RenderLoopForTests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Builds objects that differ in tag value and colour and can draw them without going through
// Camera::Render.
class ReplacementShaderRenderLoopTest : public RenderLoopTestBase
{
protected:
    // A shader of the render type (none for an empty one) with a colour property, and a material
    // of it in that colour.
    Vektu::Material& TypedMaterial(const std::string& renderType, const char* color)
    {
        // With an empty type the whole Tags block is left out, so the shader has no RenderType at
        // all rather than an empty one.
        const std::string tags =
            renderType.empty() ? "" : "Tags { \"RenderType\" = \"" + renderType + "\" } ";
        Shader& shader = MakeShader("Shader \"Test/" + renderType + color +
                                    "\" { Properties { _Color (\"Main\", Color) = (1, 1, 1, 1) } "
                                    "SubShader { " +
                                    tags + "Pass { Lighting Off Color [_Color] } } }");
        Vektu::Material& material = MakeMaterial(shader);
        float rgba[4] = {0, 0, 0, 1};
        // The colour is three digits, one for each channel: "010" gives (0, 1, 0, 1), green.
        // Shorter strings would be read past their end.
        for (int i = 0; i < 3; ++i)
            rgba[i] = color[i] == '1' ? 1.0F : 0.0F;
        material.SetColor(ShadeForm::FastPropertyName("_Color"),
                          ColorRGBAf(rgba[0], rgba[1], rgba[2], rgba[3]));
        return material;
    }

    RecordingRenderer& AddObject(const std::string& name, float z, Vektu::Material& material)
    {
        RecordingRenderer& renderer = MakeRenderer(name, Vector3f(0, 0, z), &material);
        // Makes the noted draw carry its colour, as in "opaque green".
        renderer.noteColor = true;
        return renderer;
    }

    void Draw(Shader& replacement, const std::string& tag)
    {
        // The loop is called directly here, so the camera has to be made current and set up with
        // its render target first.
        GetRenderManager().SetCurrentCamera(&camera());
        camera().Setup(Camera::kRenderFlagSetRenderTarget);
        std::vector<VisibleNode> nodes = Nodes();
        RenderSceneShaderReplacement(nodes, &replacement, tag);
    }
};

// Sub-shader 0 draws blue, sub-shader 1 draws green, each with a fixed colour.
const char kByRenderType[] =
    "Shader \"Test/ByType\" { "
    "SubShader { Tags { \"RenderType\" = \"Transparent\" } Pass { Lighting Off Color (0, 0, 1, 1) "
    "} } "
    "SubShader { Tags { \"RenderType\" = \"Opaque\" } Pass { Lighting Off Color (0, 1, 0, 1) } } }";

TEST_F(ReplacementShaderRenderLoopTest, EachObjectDrawsWithTheSubShaderOfItsOwnShadersTagValue)
{
    AddObject("opaque", 0, TypedMaterial("Opaque", "100"));
    // The value begins with "Transparent" but must not match that sub-shader: whole values are
    // compared.
    AddObject("cutout", 0, TypedMaterial("TransparentCutout", "100"));
    AddObject("untagged", 0, TypedMaterial("", "100"));
    AddObject("transparent", 0, TypedMaterial("Transparent", "100"));
    // The objects' own materials are red, so blue and green can come just from the replacement's
    // sub-shaders. Sub-shader 0 goes first although its object was added last.
    Draw(MakeShader(kByRenderType), "RenderType");
    // By sub-shader first; the objects of no matching value or without the tag are not drawn.
    EXPECT_EQ(Draws(), (std::vector<std::string>{"transparent blue", "opaque green"}));
}

TEST_F(ReplacementShaderRenderLoopTest, WithoutATagEveryObjectDrawsWithTheFirstSubShaderNearerFirst)
{
    // Added out of order. From the camera at z -5 the depths are 25, 3 and 8, which gives near,
    // middle, far.
    AddObject("far", 20, TypedMaterial("Opaque", "100"));
    AddObject("near", -2, TypedMaterial("", "100"));
    AddObject("middle", 3, TypedMaterial("Transparent", "100"));
    Draw(MakeShader(kByRenderType), "");
    EXPECT_EQ(Draws(), (std::vector<std::string>{"near blue", "middle blue", "far blue"}));
}

TEST_F(ReplacementShaderRenderLoopTest, ARendererWithTwoMaterialsDrawsOnceWithEachMaterialsValues)
{
    RecordingRenderer& both = AddObject("both", 0, TypedMaterial("Opaque", "100"));
    // A second material on the same renderer must add one draw of its own, noted as "both/1", and
    // not repeat the first.
    both.materials.push_back(&TypedMaterial("Opaque", "010"));
    AddObject("other", 4, TypedMaterial("Opaque", "001"));
    // The replacement has a fixed pass but takes _Color from the material of the object being
    // drawn, hence three different colours.
    Draw(MakeShader("Shader \"Test/OwnColour\" { SubShader { Tags { \"RenderType\" = \"Opaque\" } "
                    "Pass { Lighting Off Color [_Color] } } }"),
         "RenderType");
    EXPECT_EQ(Draws(), (std::vector<std::string>{"both red", "both/1 green", "other blue"}));
}

// Notes its call among the draws.
void NoteFilter(Object*, Object*, Object*)
{
    Draws().push_back("final filter");
}

TEST_F(ReplacementShaderRenderLoopTest, ACameraDrawsWithItsOwnReplacementShaderOrAnExplicitOne)
{
    AddObject("opaque", 0, TypedMaterial("Opaque", "100"));
    AddObject("transparent", 2, TypedMaterial("Transparent", "100"));
    Shader& byType = MakeShader(kByRenderType);
    camera().SetReplacementShader(&byType, "RenderType");
    // The filter notes itself in Draws(), so its place after the scene's draws can be checked.
    camera().AddImageFilter(ImageFilter{&camera(), &NoteFilter, false, false});
    RenderCamera();
    // The camera's own replacement still runs its final filters.
    EXPECT_EQ(Draws(),
              (std::vector<std::string>{"transparent blue", "opaque green", "final filter"}));

    // An explicit shader and tag stand in for the camera's own.
    Draws().clear();
    // Render draws the camera's visible nodes, so the test fills them in by hand.
    camera().GetVisibleNodes() = Nodes();
    // The empty tag switches off the matching, so both objects draw red with the first sub-shader,
    // the nearer one first.
    camera().Render(Camera::kRenderFlagSetRenderTarget,
                    &MakeShader("Shader \"Test/Red\" { SubShader { Pass { Lighting Off "
                                "Color (1, 0, 0, 1) } } }"),
                    std::string());
    // An explicit one draws the scene only: no filters.
    EXPECT_EQ(Draws(), (std::vector<std::string>{"opaque red", "transparent red"}));
    camera().RemoveImageFilter(ImageFilter{&camera(), &NoteFilter, false, false});
}

TEST_F(ReplacementShaderRenderLoopTest, AMeshRendererDrawsItsMeshWithTheReplacementSubShader)
{
    Mesh* quad = NewMesh();
    MakeQuad(*quad, -2, -2, 2, 2);
    Vektu::GameObject& gameObject =
        CreateGameObject("Wall", "Transform", "MeshFilter", "MeshRenderer", nullptr);
    gameObject.GetComponentT<Transform>().SetPosition(Vector3f(0, 0, 5));
    gameObject.GetComponentT<MeshFilter>().SetSharedMesh(quad);
    gameObject.GetComponentT<MeshRenderer>().SetMaterial(&TypedMaterial("Opaque", "100"), 0);

    MeshRenderer& renderer = gameObject.GetComponentT<MeshRenderer>();
    // Brings the transform info up to date with the new position before the node takes it below.
    renderer.UpdateTransformInfo();
    // The test level has no scene to cull: the renderer is the camera's one visible node.
    VisibleNode node;
    node.transformInfo = renderer.GetTransformInfo();
    node.renderer = &renderer;
    camera().GetVisibleNodes() = {node};
    // Cull Off lets the quad show whichever way it faces. The wall's material is red, so a green
    // pixel proves the replacement was used.
    camera().Render(
        Camera::kRenderFlagSetRenderTarget,
        &MakeShader("Shader \"Test/ByType\" { SubShader { Tags { \"RenderType\" = "
                    "\"Opaque\" } Pass { Lighting Off Cull Off Color (0, 1, 0, 1) } } }"),
        "RenderType");
    EXPECT_TRUE(PixelNear(headless.ReadPixel(32, 32), test_colors::kGreen, 2));
    EXPECT_TRUE(PixelNear(headless.ReadPixel(1, 1), test_colors::kBlack, 2)) << "outside the wall";

    // The object goes before the mesh that its filter refers to.
    DestroyObjectHighLevel(&gameObject);
    DestroyMesh(quad);
}
} // namespace
