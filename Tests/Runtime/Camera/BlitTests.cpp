/*
 * Copies small render textures into others through ImageFilters and reads the pixels back.
 * MakeColumns paints a source one texel per column and Row reads a target the same way, so a
 * shifted or mirrored copy shows as a changed list of colours. Both MakeColumns and Fill leave
 * their texture as the active target, and some tests depend on that. Draw calls and log messages
 * are counted where the picture alone cannot tell what happened.
 */
#include "Runtime/Camera/ImageFilters.h"

#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/Vector2f.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/BuiltinShadersForTests.h"
#include "Tests/Support/Runtime/GLCallCounter.h"
#include "Tests/Support/Runtime/RenderLoopForTests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace test_colors;

class BlitTest : public RenderLoopTestBase
{
protected:
    // The active target is reset before the base class tears down, so that clean-up does not run
    // with a test's texture still bound.
    void TearDown() override
    {
        RenderTexture::SetActive(nullptr);
        RenderLoopTestBase::TearDown();
    }

    // Columns of the colours, from the left.
    RenderTexture& MakeColumns(const std::vector<ColorRGBA32>& colors)
    {
        const int count = static_cast<int>(colors.size());
        RenderTexture& texture = MakeRenderTexture(count, 1);
        RenderTexture::SetActive(&texture);
        GfxDevice& gfx = device();
        for (int x = 0; x < count; ++x)
        {
            // A clear obeys the scissor, so a rectangle one texel in size at column x colours just
            // that column.
            gfx.SetScissorRect(x, 0, 1, 1);
            const ColorRGBAf color(colors[x]);
            gfx.Clear(kGfxClearColor, color.GetPtr(), 1.0F, 0);
        }
        // Left on, the scissor would confine later clears and draws to the last column.
        gfx.DisableScissor();
        return texture;
    }

    void Fill(RenderTexture& texture, const ColorRGBA32& color)
    {
        RenderTexture::SetActive(&texture);
        const ColorRGBAf value(color);
        device().Clear(kGfxClearAll, value.GetPtr(), 1.0F, 0);
    }

    // A material of those passes over a texture property "_MainTex".
    Vektu::Material& PassesMaterial(const std::string& passes)
    {
        return MakeMaterial(MakeShader(
            "Shader \"Test/Passes\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} } "
            "SubShader { " +
            passes + " } }"));
    }

    std::vector<ColorRGBA32> Row(RenderTexture& texture)
    {
        std::vector<ColorRGBA32> row;
        for (int x = 0; x < texture.GetDataWidth(); ++x)
            row.push_back(ReadRenderTexturePixel(&texture, x, 0));
        return row;
    }
};

// Adds its constant colour to what is there.
std::string AddingPass(const char* color)
{
    // The additive blend makes the pixel tell which passes ran: over black, red alone stays red,
    // and red followed by green gives yellow.
    return std::string("Pass { ZTest Always ZWrite Off Cull Off Lighting Off Blend One One "
                       "SetTexture [_MainTex] { constantColor (") +
           color + ") combine constant } }";
}

TEST_F(BlitTest, EveryPassOneOrNoneForAnInvalidPassNumber)
{
    Vektu::Material& material =
        PassesMaterial(AddingPass("1, 0, 0, 1") + " " + AddingPass("0, 1, 0, 1"));
    RenderTexture& source = MakeColumns({kBlack});
    RenderTexture& target = MakeRenderTexture(8, 8);
    struct Case
    {
        int pass;
        ColorRGBA32 drawn;
        bool refused;
    };
    // Pass -1 draws both passes, hence yellow. The material has passes 0 and 1 only, so 2, 3 and
    // -2 are refused with an error and leave the black fill.
    const Case cases[] = {
        {-1, kYellow, false}, {0, kRed, false},   {1, kGreen, false},
        {2, kBlack, true},    {-2, kBlack, true}, {3, kBlack, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pass);
        // Needed for each case, because the passes add to what is there and would otherwise build
        // on the colour of the case before.
        Fill(target, kBlack);
        LogCapture log;
        ImageFilters::Blit(&source, &target, &material, c.pass, true);
        EXPECT_TRUE(PixelNear(ReadRenderTexturePixel(&target, 4, 4), c.drawn, 2));
        EXPECT_EQ(log.Contains("Invalid pass number for Graphics.Blit"), c.refused);
    }
}

TEST_F(BlitTest, TheSourceIsTheMainTextureOfAFullScreenQuadAndTheMatricesStay)
{
    RenderTexture& source = MakeColumns({kRed, kGreen, kBlue, kWhite});
    RenderTexture& target = MakeRenderTexture(4, 1);
    Vektu::Material& copy = PassesMaterial("Pass { ZTest Always ZWrite Off Cull Off Lighting Off "
                                           "SetTexture [_MainTex] { combine texture } }");
    // A view matrix other than the identity, so that one left behind by the blit would be noticed.
    Matrix4x4f view;
    view.SetTranslate(Vector3f(0, 0, -3));
    device().SetViewMatrix(view.GetPtr());
    ImageFilters::Blit(&source, &target, &copy, -1, true);
    EXPECT_EQ(RenderTexture::GetActive(), &target);
    EXPECT_EQ(Row(target), (std::vector<ColorRGBA32>{kRed, kGreen, kBlue, kWhite}));
    EXPECT_EQ(copy.GetTexture(ShadeForm::FastPropertyName("_MainTex")), &source);
    EXPECT_TRUE(CompareApproximately(device().GetViewMatrix(), view, 1e-6F));

    // Without setting the target the quad goes where drawing goes now.
    RenderTexture& other = MakeRenderTexture(4, 1);
    // Fill makes this the active target. The blit below is still given the first target, but its
    // last argument is false, so the quad must land here.
    Fill(other, kBlack);
    ImageFilters::Blit(&source, &target, &copy, 0, false);
    EXPECT_EQ(Row(other), (std::vector<ColorRGBA32>{kRed, kGreen, kBlue, kWhite}));
}

TEST_F(BlitTest, TheCopyUsesTheBuiltinCopyShader)
{
    BuiltinShadersForTests builtins;
    builtins.Add("Internal-BlitCopy.shader", kTestCopyShader);
    RenderTexture& source = MakeColumns({kBlue, kRed});
    RenderTexture& target = MakeRenderTexture(2, 1);
    Fill(target, kBlack);
    ImageFilters::Blit(&source, &target);
    EXPECT_EQ(Row(target), (std::vector<ColorRGBA32>{kBlue, kRed}));
}

TEST_F(BlitTest, WithoutTheBuiltinCopyShaderTheCopyIsReportedOnceAndDrawsNothing)
{
    RenderTexture& source = MakeColumns({kBlue, kRed});
    // The shader is available only inside this block; the blits after it have to do without.
    RenderTexture& target = MakeRenderTexture(2, 1);
    {
        // The shader there once, whatever earlier tests of the program left reported.
        BuiltinShadersForTests builtins;
        builtins.Add("Internal-BlitCopy.shader", kTestCopyShader);
        ImageFilters::Blit(&source, &target);
    }
    Fill(target, kGreen);
    // Cleared so that the check at the end proves the blit itself set the destination, although it
    // drew nothing.
    RenderTexture::SetActive(nullptr);
    LogCapture log;
    GLCallCounter calls;
    ImageFilters::Blit(&source, &target);
    ImageFilters::Blit(&source, &target);
    // The two entry points are added together because a quad may be drawn through either.
    EXPECT_EQ(calls.Count("glDrawElements") + calls.Count("glDrawArrays"), 0) << calls.Summary();
    // Two blits were attempted, so a count of 1 shows that the second stayed quiet.
    int reports = 0;
    for (const LogCapture::Message& message : log.Messages())
        reports += message.text.find("Internal-BlitCopy.shader") != std::string::npos ? 1 : 0;
    EXPECT_EQ(reports, 1) << log.Console();
    EXPECT_EQ(RenderTexture::GetActive(), &target) << "the destination is the target all the same";
    EXPECT_EQ(Row(target), (std::vector<ColorRGBA32>{kGreen, kGreen}));
}

TEST_F(BlitTest, AMultiTapBlitOffsetsEachTapByTexelsOfTheSource)
{
    RenderTexture& source = MakeColumns({kRed, kGreen, kBlue, kWhite});
    RenderTexture& target = MakeRenderTexture(4, 1);
    // The second pass adds zero: it leaves the picture alone but costs a draw call, which is how
    // the count of 2 below shows that both passes ran.
    Vektu::Material& material =
        PassesMaterial("Pass { ZTest Always ZWrite Off Cull Off Lighting Off "
                       "SetTexture [_MainTex] { combine texture } } " +
                       AddingPass("0, 0, 0, 0"));
    // The first pass has one texture stage, so the picture shows the first offset only: target
    // column 0 reads source column 1, which is green.
    const Vector2f offsets[] = {Vector2f(1.0F, 0.0F), Vector2f(-2.0F, 0.0F)};
    Fill(target, kBlack);
    GLCallCounter calls;
    ImageFilters::BlitMultiTap(&source, &target, &material, 2, offsets);
    // One texel to the right; the last column clamps at the edge.
    EXPECT_EQ(Row(target), (std::vector<ColorRGBA32>{kGreen, kBlue, kWhite, kWhite}));
    EXPECT_EQ(calls.Count("glDrawElements") + calls.Count("glDrawArrays"), 2) << "every pass";
    // The material is left holding the first offset, with x in red and y in green.
    EXPECT_EQ(material.GetColor(ShadeForm::FastPropertyName("_BlurOffsets")),
              ColorRGBAf(1.0F, 0.0F, 0.0F, 0.0F));
}
} // namespace
