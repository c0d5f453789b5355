#pragma once

#include "External/shadeform/Library/fastpropertyname.h"
#include "External/shadeform/Library/intchannels.h"
#include "External/shadeform/Library/program.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class ShaderErrors;

// The parsed form of a shader text: plain records, each owned by its parent, with owned copies of
// every string. The parser builds them; converting them into runtime shaders reads them and
// deletes the tree. Every render state block is complete: what the text leaves unset holds the
// default state's value.
namespace ShadeForm
{
// Four floats as the Properties block writes them.
struct SimpleVec4
{
    float val[4];
};

// A constant, or with `var` set the property named by a bracketed name.
struct ParserFloatValue
{
    float val = 0.0F;
    FastPropertyName var;
};

// Per-component values while `var` is -1, else the whole vector is the named property.
struct ParserVectorValue
{
    ParserFloatValue x;
    ParserFloatValue y;
    ParserFloatValue z;
    ParserFloatValue w;
    FastPropertyName var;
};

// Tag id to tag id.
typedef std::map<int, int> ParserTagMap;

// Which source channel feeds each vertex component (the channel value the lexer gives), with a
// mask of bound components and a mask of source channels used.
class ParserBindChannels
{
public:
    ParserBindChannels();

    // With `check`, refuses (reporting to `errors`) what CheckChannelBinding refuses. A source of
    // -1 sets no source bit.
    bool Bind(ShaderChannel source, VertexComponent target, bool check, ShaderErrors* errors);
    // Binds, without check, every target the other binds.
    void MergeWith(const ParserBindChannels& other);

    ShaderChannel GetSource(VertexComponent target) const
    {
        return static_cast<ShaderChannel>(m_Channels[target]);
    }
    uint32_t GetTargetMask() const { return m_TargetMask; }
    uint32_t GetSourceMask() const { return m_SourceMask; }

private:
    int m_Channels[kVertexCompCount];
    uint32_t m_TargetMask;
    uint32_t m_SourceMask;
};

// Any source to a generic attribute; otherwise only a channel's natural component (the texture
// coordinate and tangent channels to any texture coordinate). Refusals are reported at line 0.
bool CheckChannelBinding(ShaderChannel source, VertexComponent target, ShaderErrors* errors);

struct ParserTextureProperty
{
    // Empty for no matrix property.
    std::string m_MatrixName;
    std::string m_DefaultName;
    TextureDimension m_TexDim = kTexDimensionAny;
    TexGenMode m_TexGenMode = kTexGenNone;
};

struct ParserProperty
{
    enum Type
    {
        kColor = 0,
        kVector = 1,
        kFloat = 2,
        kRange = 3,
        kTexture = 4
    };

    std::string m_Name;
    std::string m_Description;
    Type m_Type = kFloat;
    // A float uses the first; a range holds default, minimum, maximum.
    SimpleVec4 m_DefaultValue = {};
    ParserTextureProperty m_DefTexture;
};

// The Properties block in text order; a name given twice is kept twice.
class ParserProperties
{
public:
    void AddFloatProperty(const std::string& name, const std::string& description, float value);
    void AddRangeProperty(const std::string& name, const std::string& description, float value,
                          float min, float max);
    void AddColorProperty(const std::string& name, const std::string& description,
                          const SimpleVec4& value);
    void AddVectorProperty(const std::string& name, const std::string& description,
                           const SimpleVec4& value);
    void AddTextureProperty(const std::string& name, const std::string& description,
                            const ParserTextureProperty& texture);

    const std::vector<ParserProperty>& GetProperties() const { return m_Props; }

private:
    ParserProperty& Add(const std::string& name, const std::string& description,
                        ParserProperty::Type type);

    std::vector<ParserProperty> m_Props;
};

// A pass's render state block.
struct ParserShaderState
{
    // Upper-cased.
    std::string m_Name;
    CompareFunction m_ZTest;
    CompareFunction m_AlphaTest;
    ParserFloatValue m_AlphaTestValue;
    ParserFloatValue m_Shininess;
    CullMode m_Culling;
    bool m_ZWrite;
    bool m_Lighting;
    bool m_AlphaToMask;
    BlendMode m_SrcBlend;
    BlendMode m_DstBlend;
    BlendMode m_SrcBlendAlpha;
    BlendMode m_DstBlendAlpha;
    int m_BlendOp;
    int m_BlendOpAlpha;
    int m_ColorMask;
    ParserVectorValue m_Color;
    ParserVectorValue m_Diffuse;
    ParserVectorValue m_Ambient;
    ParserVectorValue m_Specular;
    ParserVectorValue m_Emission;
    bool m_SeparateSpecular;
    ParserFloatValue m_FogStart;
    ParserFloatValue m_FogEnd;
    ParserFloatValue m_FogDensity;
    ParserVectorValue m_FogColor;
    // A FogMode, or -1 for the global fog mode.
    int m_FogMode;
    float m_OffsetFactor;
    float m_OffsetUnits;
    ColorMaterialMode m_ColorMaterial;
    ParserBindChannels m_Channels;
    ParserTagMap m_Tags;
    int m_LOD;
};

// ZTest LEqual, ZWrite on, Cull Back, Blend One Zero, all colours written, lighting off, black
// opaque colours, fog from the global mode and the built-in fog properties.
void CreateDefaultShaderState(ParserShaderState& state);
// The Material block's values: ambient, diffuse, specular, emission and shininess.
void CopyMaterialVals(const ParserShaderState& from, ParserShaderState& to);
// The Fog block's values: colour, mode, density, start and end.
void CopyFogVals(const ParserShaderState& from, ParserShaderState& to);

// Combiner word: bits 24-31 the scale (1, 2 or 4), 16-23 the first source, 8-15 the operation,
// 0-7 the second source (or the third of the multiply-then forms, whose operation byte carries
// the second). Sources: previous, texture, constant, primary; +4 alpha, +8 one minus.
enum CombinerBits
{
    kCombinerScaleShift = 24,
    kCombinerFirstShift = 16,
    kCombinerOperationShift = 8,
    kCombinerSourceAlpha = 4,
    kCombinerSourceOneMinus = 8,
    // The alpha variant on the first and the last source.
    kCombinerForceAlpha = 0x00040004,
    kCombinerReplace = 0,
    kCombinerMultiply = 1,
    kCombinerAdd = 2,
    kCombinerAddSigned = 3,
    kCombinerSubtract = 4,
    kCombinerDot3 = 6,
    kCombinerDot3RGBA = 7,
    kCombinerLerp = 0x80,
    kCombinerMultiplyAdd = 0xA0,
    kCombinerMultiplyAddSigned = 0xC0,
    kCombinerMultiplySubtract = 0xE0
};

// One texture stage of a fixed-function pass; fresh it samples the texture and its alpha.
struct ParserSetTexture
{
    FastPropertyName m_TextureName;
    FastPropertyName m_MatrixName;
    uint32_t m_CombColor = 0x01010000;
    uint32_t m_CombAlpha = 0x01050004;
    ParserVectorValue m_ConstantColor;
    bool m_HasConstantColor = false;
};

// One variant of a GPU program as the text declares it.
class ParserSubProgram
{
public:
    struct VectorParameter
    {
        std::string name;
        int index;
        int dimension;
    };
    struct MatrixParameter
    {
        std::string name;
        int index;
        int rowCount;
    };
    struct TextureParameter
    {
        std::string name;
        int index;
        TextureDimension dimension;
    };
    struct ConstantBuffer
    {
        std::string name;
        std::vector<VectorParameter> vectorParams;
        std::vector<MatrixParameter> matrixParams;
        int size;
    };
    struct ConstantBufferBinding
    {
        std::string name;
        int index;
    };

    // Vector and matrix parameters go to the last declared constant buffer, if any.
    void AddVectorParam(int index, int dimension, const std::string& name);
    void AddMatrixParam(int index, const std::string& name, int rowCount);
    void AddTextureParam(int index, const std::string& name, TextureDimension dimension);
    // At the next index: the number of texture parameters so far.
    void AddTextureParam(const std::string& name, TextureDimension dimension);
    void SetConstBuffer(const std::string& name, int size);
    void BindCB(const std::string& name, int index);
    // The mask of the keywords' indices; indices of 64 and more set no bit.
    void SetKeywords(const std::vector<std::string>& keywords);

    // The last text given wins.
    std::string m_ProgramString;
    ParserBindChannels m_Channels;
    uint64_t m_KeywordMask = 0;
    std::vector<VectorParameter> m_VectorParams;
    std::vector<MatrixParameter> m_MatrixParams;
    std::vector<TextureParameter> m_TextureParams;
    std::vector<ConstantBuffer> m_ConstantBuffers;
    std::vector<ConstantBufferBinding> m_ConstantBufferBindings;
};

// Whether a named sub-program is skipped on the renderer: each renderer kind keeps only the names
// that contain its pattern; this device's kind keeps every one.
bool ComputeIgnoreCurrentSubProgram(GfxDeviceRenderer renderer, const char* name);

class ParserProgram
{
public:
    ParserProgram() = default;
    ParserProgram(const ParserProgram&) = delete;
    ParserProgram& operator=(const ParserProgram&) = delete;
    ~ParserProgram();

    std::vector<ParserSubProgram*> m_SubPrograms;
};

class ParserBasePass
{
public:
    enum Type
    {
        kPass = 0,
        kUsePass = 1,
        kGrabPass = 2
    };

    explicit ParserBasePass(Type type)
        : m_Type(type)
    {
    }
    ParserBasePass(const ParserBasePass&) = delete;
    ParserBasePass& operator=(const ParserBasePass&) = delete;
    virtual ~ParserBasePass() = default;

    const Type m_Type;
};

class ParserPass : public ParserBasePass
{
public:
    ParserPass();
    ~ParserPass() override;

    ParserShaderState m_State;
    std::vector<ParserSetTexture> m_TextureSetup;
    // Owned, by shader type: the vertex and the fragment program; the text never fills slot 0.
    ParserProgram* m_Programs[kShaderTypeCount];
};

class ParserUsePass : public ParserBasePass
{
public:
    explicit ParserUsePass(const std::string& name)
        : ParserBasePass(kUsePass)
        , m_Name(name)
    {
    }

    // "<shader name>/<pass name>" as written.
    std::string m_Name;
};

class ParserGrabPass : public ParserBasePass
{
public:
    ParserGrabPass()
        : ParserBasePass(kGrabPass)
    {
    }

    // Upper-cased.
    std::string m_Name;
    // As written; empty for the unnamed grab texture.
    std::string m_TextureName;
    ParserTagMap m_Tags;
};

class ParserSubShader
{
public:
    ParserSubShader() = default;
    ParserSubShader(const ParserSubShader&) = delete;
    ParserSubShader& operator=(const ParserSubShader&) = delete;
    ~ParserSubShader();

    std::vector<ParserBasePass*> m_Passes;
    ParserTagMap m_Tags;
    int m_LOD = 0;
};

class ParserShader
{
public:
    ParserShader() = default;
    ParserShader(const ParserShader&) = delete;
    ParserShader& operator=(const ParserShader&) = delete;
    ~ParserShader();

    ParserProperties m_Props;
    // In text order, categories flattened.
    std::vector<ParserSubShader*> m_SubShaders;
    std::string m_Name;
    // Empty when none.
    std::string m_FallbackName;
    // (key, shader name) in text order.
    std::vector<std::pair<std::string, std::string>> m_Dependencies;
    bool m_FallbackOff = false;
};
} // namespace ShadeForm
