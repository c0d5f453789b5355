/*
 * Supplies the building and cleanup code behind the parsed shader tree. Small adders append
 * properties and program parameters in the order they are called, channel bindings are checked and
 * merged, and each new pass starts from a complete default render state. Destructors free the tree
 * from the top: a shader deletes its sub-shaders, they their passes, a pass its programs and a
 * program its sub-programs, so each node must come from new and have a single parent.
 */
#include "External/shadeform/Library/SFParserData.h"

#include "External/shadeform/Library/shadererrors.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Utilities/Word.h"

#include <cstring>

namespace ShadeForm
{
ParserBindChannels::ParserBindChannels()
    : m_TargetMask(0)
    , m_SourceMask(0)
{
    for (int& channel : m_Channels)
        channel = kShaderChannelNone;
}

bool ParserBindChannels::Bind(ShaderChannel source, VertexComponent target, bool check,
                              ShaderErrors* errors)
{
    // The check comes before any change, so a refused binding leaves the channels and both masks
    // as they were.
    if (check && !CheckChannelBinding(source, target, errors))
        return false;
    m_Channels[target] = source;
    m_TargetMask |= 1u << target;
    if (source != kShaderChannelNone)
        m_SourceMask |= 1u << source;
    return true;
}

void ParserBindChannels::MergeWith(const ParserBindChannels& other)
{
    for (int target = 0; target < kVertexCompCount; ++target)
    {
        // The other's choice replaces this one's for the same target, while targets it does not
        // bind keep their source. An unchecked Bind cannot fail, so its result is not needed.
        if (other.m_TargetMask & (1u << target))
            Bind(other.GetSource(static_cast<VertexComponent>(target)),
                 static_cast<VertexComponent>(target), false, nullptr);
    }
}

namespace
{
const int kFirstGenericAttribute = 13;
const int kLastGenericAttribute = 28;

bool IsValidChannelBinding(ShaderChannel source, VertexComponent target)
{
    // This test comes before the switch so that generic attributes, 13 to 28 inclusive, accept
    // even a source the switch would refuse, such as none.
    if (target >= kFirstGenericAttribute && target <= kLastGenericAttribute)
        return true;
    switch (source)
    {
    case kShaderChannelVertex:
        return target == kVertexCompVertex;
    case kShaderChannelNormal:
        return target == kVertexCompNormal;
    case kShaderChannelColor:
        return target == kVertexCompColor;
    case kShaderChannelTexCoord0:
    case kShaderChannelTexCoord1:
    case kShaderChannelTangent:
        return target >= kVertexCompTexCoord && target <= kVertexCompTexCoord7;
    default:
        return false;
    }
}
} // namespace

bool CheckChannelBinding(ShaderChannel source, VertexComponent target, ShaderErrors* errors)
{
    if (IsValidChannelBinding(source, target))
        return true;
    // Without an error sink the refusal is silent and shows only in the return value.
    if (errors != nullptr)
        errors->AddShaderError(Format("Invalid channel binding (%d to %d)", source, target), 0,
                               false, false);
    return false;
}

ParserProperty& ParserProperties::Add(const std::string& name, const std::string& description,
                                      ParserProperty::Type type)
{
    // The returned reference lasts only until the next Add, which may move the vector's storage,
    // so callers fill in the value at once. Parts they do not set keep the zeros and defaults of a
    // fresh property.
    ParserProperty& property = m_Props.emplace_back();
    property.m_Name = name;
    property.m_Description = description;
    property.m_Type = type;
    return property;
}

void ParserProperties::AddFloatProperty(const std::string& name, const std::string& description,
                                        float value)
{
    Add(name, description, ParserProperty::kFloat).m_DefaultValue.val[0] = value;
}

void ParserProperties::AddRangeProperty(const std::string& name, const std::string& description,
                                        float value, float min, float max)
{
    ParserProperty& property = Add(name, description, ParserProperty::kRange);
    // The default is stored as given, without clamping it to the range; the fourth component is
    // unused padding.
    property.m_DefaultValue = SimpleVec4{{value, min, max, 0.0F}};
}

void ParserProperties::AddColorProperty(const std::string& name, const std::string& description,
                                        const SimpleVec4& value)
{
    Add(name, description, ParserProperty::kColor).m_DefaultValue = value;
}

void ParserProperties::AddVectorProperty(const std::string& name, const std::string& description,
                                         const SimpleVec4& value)
{
    Add(name, description, ParserProperty::kVector).m_DefaultValue = value;
}

void ParserProperties::AddTextureProperty(const std::string& name, const std::string& description,
                                          const ParserTextureProperty& texture)
{
    Add(name, description, ParserProperty::kTexture).m_DefTexture = texture;
}

namespace
{
void SetOpaqueBlack(ParserVectorValue& value)
{
    // Assigning a fresh value also drops any property names bound to the vector or its components,
    // which would otherwise override the constants.
    value = ParserVectorValue();
    value.w.val = 1.0F;
}

ParserFloatValue FloatProperty(const char* name)
{
    ParserFloatValue value;
    value.var = FastPropertyName(name);
    return value;
}
} // namespace

void CreateDefaultShaderState(ParserShaderState& state)
{
    // Most scalar members have no initialiser of their own, so this function must assign every
    // member; one added to the struct has to be set here as well, or a new pass would hold an
    // indeterminate value.
    state.m_Name.clear();
    state.m_ZTest = kFuncLEqual;
    state.m_AlphaTest = kFuncDisabled;
    state.m_AlphaTestValue = ParserFloatValue();
    state.m_Shininess = ParserFloatValue();
    state.m_Culling = kCullBack;
    state.m_ZWrite = true;
    state.m_Lighting = false;
    state.m_AlphaToMask = false;
    // One and Zero make the result source * 1 + destination * 0, so the pass overwrites what is
    // there.
    state.m_SrcBlend = kBlendOne;
    state.m_DstBlend = kBlendZero;
    state.m_SrcBlendAlpha = kBlendOne;
    state.m_DstBlendAlpha = kBlendZero;
    state.m_BlendOp = 0;
    state.m_BlendOpAlpha = 0;
    state.m_ColorMask = kColorWriteAll;
    SetOpaqueBlack(state.m_Color);
    SetOpaqueBlack(state.m_Diffuse);
    SetOpaqueBlack(state.m_Ambient);
    SetOpaqueBlack(state.m_Specular);
    SetOpaqueBlack(state.m_Emission);
    state.m_SeparateSpecular = false;
    state.m_FogStart = FloatProperty("vektu_FogStart");
    state.m_FogEnd = FloatProperty("vektu_FogEnd");
    state.m_FogDensity = FloatProperty("vektu_FogDensity");
    state.m_FogColor = ParserVectorValue();
    // With the name bound, the colour comes from the property and the zero components beneath it
    // are not used.
    state.m_FogColor.var = FastPropertyName("vektu_FogColor");
    state.m_FogMode = -1;
    state.m_OffsetFactor = 0.0F;
    state.m_OffsetUnits = 0.0F;
    state.m_ColorMaterial = kColorMaterialNone;
    state.m_Channels = ParserBindChannels();
    state.m_Tags.clear();
    state.m_LOD = 0;
}

void CopyMaterialVals(const ParserShaderState& from, ParserShaderState& to)
{
    // Whole values are copied, bound property names included, so a material colour driven by a
    // property stays driven by it. The plain m_Color is not part of the group.
    to.m_Ambient = from.m_Ambient;
    to.m_Diffuse = from.m_Diffuse;
    to.m_Specular = from.m_Specular;
    to.m_Emission = from.m_Emission;
    to.m_Shininess = from.m_Shininess;
}

void CopyFogVals(const ParserShaderState& from, ParserShaderState& to)
{
    to.m_FogColor = from.m_FogColor;
    to.m_FogMode = from.m_FogMode;
    to.m_FogDensity = from.m_FogDensity;
    to.m_FogStart = from.m_FogStart;
    to.m_FogEnd = from.m_FogEnd;
}

void ParserSubProgram::AddVectorParam(int index, int dimension, const std::string& name)
{
    // The destination depends on call order: parameters added before the first SetConstBuffer go
    // to the loose list, later ones to the newest buffer, and there is no way back to the loose
    // list.
    std::vector<VectorParameter>& params =
        m_ConstantBuffers.empty() ? m_VectorParams : m_ConstantBuffers.back().vectorParams;
    params.push_back(VectorParameter{name, index, dimension});
}

void ParserSubProgram::AddMatrixParam(int index, const std::string& name, int rowCount)
{
    std::vector<MatrixParameter>& params =
        m_ConstantBuffers.empty() ? m_MatrixParams : m_ConstantBuffers.back().matrixParams;
    params.push_back(MatrixParameter{name, index, rowCount});
}

void ParserSubProgram::AddTextureParam(int index, const std::string& name,
                                       TextureDimension dimension)
{
    m_TextureParams.push_back(TextureParameter{name, index, dimension});
}

void ParserSubProgram::AddTextureParam(const std::string& name, TextureDimension dimension)
{
    // The index is the count, not the highest index plus one: after a single texture placed
    // explicitly at 5, the next automatic one gets 1.
    AddTextureParam(static_cast<int>(m_TextureParams.size()), name, dimension);
}

void ParserSubProgram::SetConstBuffer(const std::string& name, int size)
{
    m_ConstantBuffers.push_back(ConstantBuffer{name, {}, {}, size});
}

void ParserSubProgram::BindCB(const std::string& name, int index)
{
    // Only the pair is recorded; the name is not looked up among the declared buffers, so bindings
    // and buffers may come in either order.
    m_ConstantBufferBindings.push_back(ConstantBufferBinding{name, index});
}

void ParserSubProgram::SetKeywords(const std::vector<std::string>& keywords)
{
    ShaderKeywordSet set;
    for (const std::string& keyword : keywords)
        set.Enable(keywords::Create(keyword.c_str()));
    // The set is built anew on each call, so the mask is replaced and not added to.
    m_KeywordMask = set.GetMask();
}

bool ComputeIgnoreCurrentSubProgram(GfxDeviceRenderer renderer, const char* name)
{
    const char* pattern;
    switch (renderer)
    {
    case 0:
        pattern = "opengl";
        break;
    case 1:
        pattern = "d3d9";
        break;
    case 2:
        pattern = "d3d11";
        break;
    case 3:
        pattern = "ps3";
        break;
    case 5:
        // This renderer skips every sub-program, whatever its name.
        return true;
    case 6:
        pattern = "xbox360";
        break;
    case 8:
        // The trailing space is part of the pattern. It keeps "gles " from matching a name that
        // starts with "glesdesktop ", where a letter follows "gles".
        pattern = "gles ";
        break;
    case 9:
        pattern = "flash";
        break;
    case 10:
        pattern = "glesdesktop ";
        break;
    default:
        return false;
    }
    // The match is case-sensitive and may sit anywhere in the name, so "d3d11" also accepts a
    // longer word that begins with it.
    return std::strstr(name, pattern) == nullptr;
}

ParserProgram::~ParserProgram()
{
    for (ParserSubProgram* subProgram : m_SubPrograms)
        delete subProgram;
}

// The program slots start as null, so the destructor can delete all of them even when only some
// were filled.
ParserPass::ParserPass()
    : ParserBasePass(kPass)
    , m_Programs{}
{
    CreateDefaultShaderState(m_State);
}

ParserPass::~ParserPass()
{
    for (ParserProgram* program : m_Programs)
        delete program;
}

ParserSubShader::~ParserSubShader()
{
    // Passes of different kinds are deleted through the base pointer, which relies on the virtual
    // destructor of ParserBasePass to reach a ParserPass's programs.
    for (ParserBasePass* pass : m_Passes)
        delete pass;
}

ParserShader::~ParserShader()
{
    for (ParserSubShader* subShader : m_SubShaders)
        delete subShader;
}
} // namespace ShadeForm
