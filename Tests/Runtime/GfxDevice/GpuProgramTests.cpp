/*
 * Checks how program texts are sorted by their leading mark and how the parameters of a program
 * are gathered. CheckGpuProgramUsable refuses the known kinds, and CreateGpuProgram returns null
 * for each text tried here, reporting through the log, through ShaderErrors or not at all,
 * depending on the text. GpuProgramParameters is filled first and made ready afterwards: adding
 * parameters collects values and sizes, and MakeReady sorts the values and leaves look-up lists
 * that point into them.
 */
#include "External/shadeform/Library/fastpropertyname.h"
#include "External/shadeform/Library/shadererrors.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Tests/Support/Core/LogCapture.h"

#include <gtest/gtest.h>
#include <string>

using ShadeForm::FastPropertyName;

namespace
{
const char* const kProgramKinds[] = {"!!ARBvp1.0", "3.0-!!ARBvp1.0", "!!ARBfp1.0", "3.0-!!ARBfp1.0",
                                     "!!GLSL",     "!!GLES",         "!!ATIfs1.0", "vs_1_1",
                                     "vs_2_0",     "vs_3_0",         "ps_2_0",     "ps_3_0",
                                     "vs_dx11",    "ps_dx11",        "vs_360",     "ps_360",
                                     "sce_vp_rsx", "sce_fp_rsx",     "agal_vs",    "agal_ps"};
// Of the kinds above, only the !!ATIfs1.0 one may write this line.
const char* const kRetiredKindLine =
    "@TODO: found ATIfs1.0 shader; those are not supported anymore";

TEST(GpuProgramTest, EveryProgramKindIsRefusedAndOtherTextsPass)
{
    for (const char* kind : kProgramKinds)
    {
        // A fresh capture for each kind keeps the retired kind's line from being found again under
        // the kinds that follow it.
        LogCapture log;
        EXPECT_FALSE(CheckGpuProgramUsable(kind)) << kind;
        // The kind is recognised by how the text begins, so a program body after it makes no
        // difference.
        EXPECT_FALSE(CheckGpuProgramUsable((std::string(kind) + "\nmain() {}").c_str())) << kind;
        EXPECT_EQ(log.Contains(kRetiredKindLine), std::string(kind) == "!!ATIfs1.0") << kind;
    }
    // Near misses: a mark cut short, a leading space, a version that is not in the list. A true
    // result here means no more than that the text is not one of the refused kinds, since even an
    // empty text passes.
    for (const char* other : {"", "!!error", "!!GL", "ps_1_1", " vs_2_0", "SetTexture [_MainTex]"})
        EXPECT_TRUE(CheckGpuProgramUsable(other)) << other;
}

TEST(GpuProgramTest, CreationNeverMakesAProgramAndReportsWhatItCouldNotRead)
{
    // A null console means that the log is not checked for that row, whereas a null error means
    // that the error list must be empty.
    struct Case
    {
        const char* name;
        std::string text;
        const char* console;
        const char* error;
    };
    // The failure mark must match as a whole: !!error goes to the log alone, while !!error2 is an
    // unknown text and goes to the error list. The message quotes at most 10 characters, so
    // abcdefghijklmnop is cut to abcdefghij, and a short text such as xyz still gets the dots.
    const Case cases[] = {
        {"a known kind", "!!GLES\nvoid main() {}", nullptr, nullptr},
        {"the retired kind", "!!ATIfs1.0\nEND", kRetiredKindLine, nullptr},
        {"a program that failed to compile", "!!error",
         "Shader had programs with errors, disabling subshader", nullptr},
        {"an empty text", "", nullptr, "Empty program string"},
        {"an unknown text", "abcdefghijklmnop", nullptr,
         "Unrecognized program string: abcdefghij ..."},
        {"a short unknown text", "xyz", nullptr, "Unrecognized program string: xyz ..."},
        {"more after the failure mark", "!!error2", nullptr,
         "Unrecognized program string: !!error2 ..."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ShaderErrors errors;
        LogCapture log;
        EXPECT_EQ(CreateGpuProgram(nullptr, c.text, errors), nullptr);
        if (c.console != nullptr)
        {
            EXPECT_TRUE(log.Contains(c.console)) << log.Console();
        }
        if (c.error == nullptr)
        {
            EXPECT_TRUE(errors.GetErrors().empty());
            continue;
        }
        // Stops the test when the list is empty, as reading its first element would then be
        // invalid.
        ASSERT_EQ(errors.GetErrors().size(), 1u);
        const ShaderErrors::ShaderError& error = *errors.GetErrors().begin();
        EXPECT_EQ(error.message, c.error);
        // The error concerns the program text as a whole, so it carries -1 instead of a source
        // line.
        EXPECT_EQ(error.line, -1);
        EXPECT_FALSE(error.warning);
        EXPECT_FALSE(error.programError);
    }
}

TEST(GpuProgramTest, ParameterListsCountTheirValuesAndSortOnceReady)
{
    GpuProgramParameters params;
    EXPECT_EQ(params.GetStatus(), GpuProgramParameters::kStatusNew);
    params.AddTextureParam(0, "_MainTex", kTexDimension2D);
    EXPECT_EQ(params.GetValuesSize(), 80);
    // A texture parameter alone leaves the list in its new state; it is the later parameters that
    // mark it as changed.
    EXPECT_EQ(params.GetStatus(), GpuProgramParameters::kStatusNew);

    const FastPropertyName later("_Later");
    const FastPropertyName earlier("_Earlier");
    params.AddMatrixParam(3, "_Later", 4, 4);
    params.AddVectorParam(1, 3, "_Later_Vector");
    params.AddVectorParam(2, 4, "_Earlier");
    params.AddMatrixParam(5, "glstate_matrix_mvp", 4, 4);
    EXPECT_EQ(params.GetStatus(), GpuProgramParameters::kStatusChanged);
    // A 4 by 4 matrix adds 16 floats, 64 bytes, and a vector adds 16 bytes even with three
    // components: 80 + 64 + 16 + 16 = 176. The internal matrix goes to the built-in indices
    // instead, which also keeps the value list at 3 entries.
    EXPECT_EQ(params.GetValuesSize(), 80 + 64 + 16 + 16) << "an internal matrix adds no value";
    ASSERT_EQ(params.GetValueParams().size(), 3u);
    EXPECT_EQ(params.GetBuiltinParams().GetMatrixIndex(kShaderInternalMatGLStateMatrixMvp).gpuIndex,
              5);
    EXPECT_EQ(params.GetValueParams()[1].rows, 1);
    EXPECT_EQ(params.GetValueParams()[1].columns, 3);

    params.MakeReady();
    EXPECT_EQ(params.GetStatus(), GpuProgramParameters::kStatusReady);
    const std::vector<GpuProgramParameters::ValueParameter>& values = params.GetValueParams();
    // A strict comparison, so the names must be in order and none may appear twice. The order is
    // that of FastPropertyName, not necessarily the alphabet.
    for (size_t i = 1; i < values.size(); ++i)
        EXPECT_LT(values[i - 1].name, values[i].name);
    ASSERT_EQ(params.GetVectorLookup().size(), 2u);
    ASSERT_EQ(params.GetMatrixLookup().size(), 1u);
    // The look-up entries hold positions in the value list. Sorting moves the values, so a
    // position noted before the sort would now point at another name.
    for (const GpuProgramParameters::NameToValueIndex& entry : params.GetVectorLookup())
        EXPECT_EQ(values[entry.index].name, entry.name);
    EXPECT_EQ(values[params.GetMatrixLookup()[0].index].name, later);
    EXPECT_LT(params.GetVectorLookup()[0].name, params.GetVectorLookup()[1].name);

    GpuProgramParameters copy = params;
    // The copy is already ready, so this second call must neither add entries again nor lose the
    // index of the internal matrix.
    copy.MakeReady();
    EXPECT_EQ(copy.GetValueParams().size(), 3u);
    EXPECT_EQ(copy.GetBuiltinParams().GetMatrixIndex(kShaderInternalMatGLStateMatrixMvp).gpuIndex,
              5);
    EXPECT_NE(earlier, later);
}
} // namespace
