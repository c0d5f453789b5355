/*
 * Builds runtime shaders from shader text. ParseShader has the text parsed into records, and the
 * CreateFromParsed methods walk those records from the shader down through sub-shaders, passes and
 * programs to sub-programs, each level creating its object and asking the next for its parts. The
 * records are only read, and one ShaderErrors collects the messages of all levels. A sub-shader
 * whose used pass cannot be found is dropped, and a shader left with no sub-shader is deleted, so
 * ParseShader returns null.
 */
#include "External/shadeform/Library/shaderconversion.h"

#include "External/shadeform/Library/intshader.h"
#include "External/shadeform/Library/properties.h"
#include "External/shadeform/Library/shadererrors.h"
#include "External/shadeform/Library/shaderparser.h"
#include "External/shadeform/Library/texenv.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Misc/ScriptMapper.h"
#include "Runtime/Utilities/Word.h"

#include <cmath>
#include <limits>

namespace ShadeForm
{
namespace
{
// A shader named by a used pass is at most this long.
const size_t kMaxUsePassShaderNameLength = 255;

// Offset units are whole units of depth resolution; text outside the int range is clamped.
int DepthBiasFromUnits(float units)
{
    // NaN would fail both range tests below and reach the cast, whose result is then undefined.
    if (std::isnan(units))
        return 0;
    // The largest int, 2147483647, rounds up to 2147483648 as a float. That value no longer fits
    // an int, so the test must be >= and not >. Inside the range the cast cuts toward zero: -1.75
    // becomes -1.
    const float limit = static_cast<float>(std::numeric_limits<int>::max());
    if (units >= limit)
        return std::numeric_limits<int>::max();
    if (units <= -limit)
        return std::numeric_limits<int>::min();
    return static_cast<int>(units);
}

// Bit n of the mask enables keyword n, so mask 5 enables 0 and 2. The shift is defined only while
// kMaxKeywords is at most 64.
ShaderKeywordSet KeywordSetFromMask(uint64_t mask)
{
    ShaderKeywordSet keywords;
    for (int index = 0; index < ShaderKeywordSet::kMaxKeywords; ++index)
    {
        if ((mask >> index) & 1u)
            keywords.Enable(index);
    }
    return keywords;
}

PropertySheet* CreateDefaultProperties(const ParserProperties& parsed)
{
    PropertySheet* sheet = new PropertySheet();
    for (const ParserProperty& property : parsed.GetProperties())
    {
        const FastPropertyName name(property.m_Name.c_str());
        const float* value = property.m_DefaultValue.val;
        switch (property.m_Type)
        {
        // A colour is stored like a vector; the tag is what tells the two apart in the sheet.
        case ParserProperty::kColor:
            sheet->SetColorTag(name);
            sheet->SetVector(name, value[0], value[1], value[2], value[3]);
            break;
        case ParserProperty::kVector:
            sheet->SetVector(name, value[0], value[1], value[2], value[3]);
            break;
        case ParserProperty::kFloat:
        case ParserProperty::kRange:
            sheet->SetFloat(name, value[0]);
            break;
        case ParserProperty::kTexture:
        {
            const ParserTextureProperty& texture = property.m_DefTexture;
            const FastPropertyName defaultName =
                texture.m_DefaultName.empty() ? FastPropertyName()
                                              : FastPropertyName(texture.m_DefaultName.c_str());
            const FastPropertyName matrixName =
                texture.m_MatrixName.empty() ? FastPropertyName()
                                             : FastPropertyName(texture.m_MatrixName.c_str());
            sheet->InitTextureProperty(
                name, new TexEnv(texture.m_TexDim, texture.m_TexGenMode, defaultName, matrixName),
                nullptr);
            break;
        }
        }
    }
    return sheet;
}

// Appends the passes a "UsePass" names; false when it names none.
bool AppendUsedPasses(const std::string& usePassName, SubShader& target,
                      std::vector<int>& usedShaders, ShaderErrors& errors)
{
    // The last slash divides the name, as shader names may hold slashes themselves:
    // "Custom/Glow/OUTLINE" is pass "OUTLINE" of shader "Custom/Glow". A slash at position 0 would
    // leave the shader name empty and is reported.
    const size_t slash = usePassName.rfind('/');
    if (slash == std::string::npos || slash == 0)
    {
        errors.AddShaderError("UsePass: unable to separate shader/passname part in '" +
                                  usePassName + "'",
                              -1, false, false);
        return false;
    }
    // The slash's position equals the length of the shader name, so 255 characters pass and 256
    // are refused, without a message.
    if (slash > kMaxUsePassShaderNameLength)
        return false;
    const std::string shaderName = usePassName.substr(0, slash);
    const std::string passName = usePassName.substr(slash + 1);
    int instanceID = 0;
    const IntShader* shader = FindShadeFormShader(shaderName, &instanceID);
    if (shader == nullptr)
        return false;
    // Recorded before the pass is looked up, so the shader stays listed as used even when the pass
    // is not found.
    if (instanceID != 0)
        usedShaders.push_back(instanceID);
    if (shader->GetSubShaderCount() == 0)
        return false;
    // FindNamedPasses may append several passes or none; comparing the count before and after
    // tells whether the name matched. Only the shader's first sub-shader is searched.
    const int before = target.GetListedPassCount();
    shader->GetSubShader(0).FindNamedPasses(passName, target);
    return target.GetListedPassCount() != before;
}
} // namespace

FloatVal ConvertParserFloatVal(const ParserFloatValue& parsed)
{
    FloatVal value(parsed.val);
    value.var = parsed.var;
    return value;
}

// A valid name stands for the whole vector, and the four components are then ignored. Without one,
// each component is converted by itself and may still carry its own property name.
VectorVal ConvertParserVecVal(const ParserVectorValue& parsed)
{
    VectorVal value;
    if (parsed.var.IsValid())
        value.SetVar(parsed.var);
    else
        value.Set(ConvertParserFloatVal(parsed.x), ConvertParserFloatVal(parsed.y),
                  ConvertParserFloatVal(parsed.z), ConvertParserFloatVal(parsed.w));
    return value;
}

// MakeReady closes each batch, so it runs twice on the same params for a sub-program that has a
// constant buffer. Matrices are added with 4 columns; only their row count varies.
void AddGpuProgramParameters(GpuProgramParameters& params,
                             const std::vector<ParserSubProgram::MatrixParameter>& matrices,
                             const std::vector<ParserSubProgram::VectorParameter>& vectors)
{
    for (const ParserSubProgram::VectorParameter& vector : vectors)
        params.AddVectorParam(vector.index, vector.dimension, vector.name.c_str());
    for (const ParserSubProgram::MatrixParameter& matrix : matrices)
        params.AddMatrixParam(matrix.index, matrix.name.c_str(), matrix.rowCount, 4);
    params.MakeReady();
}

IntShader* ParseShader(const char* text, unsigned long length, ParserShader** parsed,
                       ShaderErrors& errors, GfxDeviceRenderer renderer)
{
    // Comes before parsing, so that the HasErrors test below does not trip over messages left by
    // an earlier parse.
    errors.ClearNonProgramErrors();
    // The records are stored in *parsed before errors are checked, so the caller may receive them
    // together with a null shader. Nothing here deletes them, and parsed itself must not be null.
    ParserShader* records = PreParseShader(text, length, renderer, errors);
    *parsed = records;
    if (records == nullptr || errors.HasErrors())
        return nullptr;
    IntShader* shader = IntShader::CreateFromParsedShader(*records, errors);
    if (shader->GetSubShaderCount() > 0)
        return shader;
    // With the fallback turned off, having no usable sub-shader brings no message; otherwise it is
    // a warning. Null is returned either way.
    if (!records->m_FallbackOff)
        errors.AddShaderError("No subshaders can run on this graphics card", -1, true, false);
    delete shader;
    return nullptr;
}

IntShader* IntShader::CreateFromParsedShader(const ParserShader& parsed, ShaderErrors& errors)
{
    IntShader* shader = new IntShader();
    // The empty test comes first so that a nameless shader without a fallback draws no warning. A
    // shader that names itself gets the warning and no fallback name.
    if (parsed.m_FallbackName.empty() || parsed.m_FallbackName != parsed.m_Name)
        shader->SetFallbackName(parsed.m_FallbackName);
    else
        errors.AddShaderError(
            Format("can't fallback to the same shader name '%s'", parsed.m_Name.c_str()), 0, true,
            false);
    shader->SetDependencies(parsed.m_Dependencies);
    shader->SetDefaultProperties(CreateDefaultProperties(parsed.m_Props));
    for (const ParserSubShader* parsedSubShader : parsed.m_SubShaders)
    {
        // A null result is left out and the remaining sub-shaders keep their order, so an index
        // here can differ from the one in the records.
        if (SubShader* subShader = SubShader::CreateFromParsedSubShader(
                *parsedSubShader, shader->GetUsedShaders(), errors))
            shader->GetSubShaders().push_back(subShader);
    }
    shader->ResolveFallback();
    shader->LinkShader(errors);
    return shader;
}

SubShader* SubShader::CreateFromParsedSubShader(const ParserSubShader& parsed,
                                                std::vector<int>& usedShaders, ShaderErrors& errors)
{
    SubShader* subShader = new SubShader();
    subShader->m_Passes.reserve(parsed.m_Passes.size());
    for (const ParserBasePass* parsedPass : parsed.m_Passes)
    {
        // m_Type alone decides the static_cast, so it must agree with the record's real class.
        switch (parsedPass->m_Type)
        {
        case ParserBasePass::kPass:
            subShader->AddPass(
                Pass::CreateFromParsedPass(static_cast<const ParserPass&>(*parsedPass), errors));
            break;
        case ParserBasePass::kGrabPass:
            subShader->AddPass(
                Pass::CreateFromParsedPass(static_cast<const ParserGrabPass&>(*parsedPass)));
            break;
        case ParserBasePass::kUsePass:
            // One missing used pass discards the whole sub-shader, including the passes already
            // added. Shader IDs put into usedShaders along the way stay there.
            if (!AppendUsedPasses(static_cast<const ParserUsePass&>(*parsedPass).m_Name, *subShader,
                                  usedShaders, errors))
            {
                delete subShader;
                return nullptr;
            }
            break;
        }
    }
    subShader->m_Tags.insert(parsed.m_Tags.begin(), parsed.m_Tags.end());
    subShader->m_LOD = parsed.m_LOD;
    return subShader;
}

Pass* Pass::CreateFromParsedPass(const ParserPass& parsed, ShaderErrors& errors)
{
    Pass* pass = new Pass(kPassNormal);
    pass->m_State.FromParsedShaderState(parsed.m_State);
    // Has to be filled before the program loop, which hands m_Channels to SetProgram.
    pass->m_Channels.FromParsedChannels(parsed.m_State.m_Channels);
    pass->m_Tags.insert(parsed.m_State.m_Tags.begin(), parsed.m_State.m_Tags.end());
    pass->m_Name = parsed.m_State.m_Name;
    for (int slot = 0; slot < kShaderTypeCount; ++slot)
    {
        if (parsed.m_Programs[slot] == nullptr)
            continue;
        Program* program = Program::CreateFromParsedProgram(*parsed.m_Programs[slot], errors);
        pass->m_State.SetProgram(static_cast<ShaderType>(slot), program, pass->m_Channels);
        // Gives up the reference held since creation; the pass's state is left to keep the
        // program, and this pointer must not be used afterwards.
        program->Release();
    }
    pass->m_TextureBindings.reserve(parsed.m_TextureSetup.size());
    for (const ParserSetTexture& stage : parsed.m_TextureSetup)
    {
        TextureBinding binding;
        binding.textureName = stage.m_TextureName;
        binding.matrixName = stage.m_MatrixName;
        binding.colorCombiner = stage.m_CombColor;
        binding.alphaCombiner = stage.m_CombAlpha;
        if (stage.m_HasConstantColor)
        {
            binding.constantColor = ConvertParserVecVal(stage.m_ConstantColor);
            binding.hasConstantColor = true;
        }
        pass->m_TextureBindings.push_back(binding);
    }
    return pass;
}

Pass* Pass::CreateFromParsedPass(const ParserGrabPass& parsed)
{
    Pass* pass = new Pass(kPassGrab);
    pass->m_Name = parsed.m_Name;
    pass->m_Tags.insert(parsed.m_Tags.begin(), parsed.m_Tags.end());
    if (!parsed.m_TextureName.empty())
        pass->m_GrabTextureName = FastPropertyName(parsed.m_TextureName.c_str());
    return pass;
}

// Splits the parsed state in two. Values that may name a property, such as the alpha reference and
// the colours, are kept as FloatVal or VectorVal, while the fixed blend, depth and raster settings
// become device state objects. A graphics device must therefore exist before any normal pass is
// converted.
void ShaderState::FromParsedShaderState(const ParserShaderState& parsed)
{
    m_AlphaRef = ConvertParserFloatVal(parsed.m_AlphaTestValue);
    m_Shininess = ConvertParserFloatVal(parsed.m_Shininess);
    m_Lighting = parsed.m_Lighting;
    m_AlphaToMask = parsed.m_AlphaToMask;
    m_Color = ConvertParserVecVal(parsed.m_Color);
    m_Diffuse = ConvertParserVecVal(parsed.m_Diffuse);
    m_Ambient = ConvertParserVecVal(parsed.m_Ambient);
    m_Specular = ConvertParserVecVal(parsed.m_Specular);
    m_Emission = ConvertParserVecVal(parsed.m_Emission);
    m_SeparateSpecular = parsed.m_SeparateSpecular;
    m_FogStart = ConvertParserFloatVal(parsed.m_FogStart);
    m_FogEnd = ConvertParserFloatVal(parsed.m_FogEnd);
    m_FogDensity = ConvertParserFloatVal(parsed.m_FogDensity);
    m_FogColor = ConvertParserVecVal(parsed.m_FogColor);
    m_FogMode = parsed.m_FogMode;
    m_ColorMaterial = parsed.m_ColorMaterial;

    GfxDevice& device = GetGfxDevice();
    GfxBlendState blend;
    blend.srcBlend = parsed.m_SrcBlend;
    blend.dstBlend = parsed.m_DstBlend;
    blend.srcBlendAlpha = parsed.m_SrcBlendAlpha;
    blend.dstBlendAlpha = parsed.m_DstBlendAlpha;
    blend.blendOp = parsed.m_BlendOp;
    blend.blendOpAlpha = parsed.m_BlendOpAlpha;
    blend.renderTargetWriteMask = parsed.m_ColorMask;
    blend.alphaTest = parsed.m_AlphaTest;
    blend.alphaToMask = parsed.m_AlphaToMask;
    m_BlendState = device.CreateBlendState(blend);

    GfxDepthState depth;
    depth.depthWrite = parsed.m_ZWrite;
    depth.depthFunc = parsed.m_ZTest;
    m_DepthState = device.CreateDepthState(depth);

    GfxRasterState raster;
    raster.cullMode = parsed.m_Culling;
    raster.depthBias = DepthBiasFromUnits(parsed.m_OffsetUnits);
    raster.slopeScaledDepthBias = parsed.m_OffsetFactor;
    m_RasterState = device.CreateRasterState(raster);
}

Program* Program::CreateFromParsedProgram(const ParserProgram& parsed, ShaderErrors& errors)
{
    Program* program = new Program(static_cast<int>(parsed.m_SubPrograms.size()));
    // The keyword set is passed along even when the sub-program is null, which happens for each
    // text that CheckGpuProgramUsable turns down.
    for (const ParserSubProgram* parsedSubProgram : parsed.m_SubPrograms)
        program->AddSubProgram(SubProgram::CreateFromParsedSubProgram(*parsedSubProgram, errors),
                               KeywordSetFromMask(parsedSubProgram->m_KeywordMask));
    return program;
}

SubProgram* SubProgram::CreateFromParsedSubProgram(const ParserSubProgram& parsed,
                                                   ShaderErrors& errors)
{
    if (!CheckGpuProgramUsable(parsed.m_ProgramString.c_str()))
        return nullptr;
    SubProgram* subProgram = new SubProgram(parsed.m_ProgramString, errors);
    // Channels already set by the constructor win; the parsed ones are used only when its target
    // map is empty.
    if (subProgram->m_Channels.GetTargetMap() == 0)
        subProgram->m_Channels.FromParsedChannels(parsed.m_Channels);
    GpuProgramParameters& params = subProgram->m_Params[0];
    AddGpuProgramParameters(params, parsed.m_MatrixParams, parsed.m_VectorParams);
    // The parameters of the first constant buffer join the loose ones in the same m_Params[0], and
    // the textures follow last.
    if (!parsed.m_ConstantBuffers.empty())
        AddGpuProgramParameters(params, parsed.m_ConstantBuffers[0].matrixParams,
                                parsed.m_ConstantBuffers[0].vectorParams);
    for (const ParserSubProgram::TextureParameter& texture : parsed.m_TextureParams)
        params.AddTextureParam(texture.index, texture.name.c_str(), texture.dimension);
    return subProgram;
}
} // namespace ShadeForm
