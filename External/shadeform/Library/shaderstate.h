#pragma once

#include "External/shadeform/Library/program.h"
#include "External/shadeform/Library/shadervalues.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

struct DeviceBlendState;
struct DeviceDepthState;
struct DeviceRasterState;

namespace ShadeForm
{
class ChannelAssigns;
class PropertySheet;
struct ParserShaderState;

// A pass's render state block: the device's blend, depth and raster state objects, the alpha-test
// reference, fixed-function lighting and material colours, the constant colour, fog, and the
// pass's GPU programs, each held with one reference. The conversion of a parsed pass fills the
// fields; ApplyShaderState pushes them to the device in a fixed order, every value resolved
// against the sheet given. Main thread only.
class ShaderState
{
public:
    ShaderState();
    ~ShaderState();
    ShaderState(const ShaderState&) = delete;
    ShaderState& operator=(const ShaderState&) = delete;

    // The parsed values, and the blend, depth and raster objects made or shared by the device.
    void FromParsedShaderState(const ParserShaderState& parsed);

    // Fog (the global fog mode when the state's is -1), lighting, material colours (when lit or
    // with a vertex program), colour, then the blend, depth and raster states.
    void ApplyShaderState(const PropertySheet* props) const;
    // Against the device's capabilities: no refused program, blend factors and operations the
    // device has.
    bool IsShaderStateSupported() const;
    // A usable program is kept with one more reference and adds its inputs to the pass's
    // channels; an unusable one marks the state unsupported. Null changes nothing.
    void SetProgram(ShaderType type, Program* program, ChannelAssigns& channels);
    Program* GetProgram(ShaderType type) const { return m_Programs[type]; }
    bool HasUnsupportedProgram() const { return m_HasUnsupportedProgram; }
    bool GetSupportsFullForwardShadows() const;
    // Adds the names of the properties the state's values read, in the order they are applied.
    void CollectPropertyNames(std::vector<FastPropertyName>& names) const;

    const DeviceBlendState* m_BlendState;
    const DeviceDepthState* m_DepthState;
    const DeviceRasterState* m_RasterState;
    FloatVal m_AlphaRef;
    FloatVal m_Shininess;
    bool m_Lighting;
    // The parsed value; the blend state object carries the one the device uses.
    bool m_AlphaToMask;
    VectorVal m_Color;
    VectorVal m_Diffuse;
    VectorVal m_Ambient;
    VectorVal m_Specular;
    VectorVal m_Emission;
    bool m_SeparateSpecular;
    FloatVal m_FogStart;
    FloatVal m_FogEnd;
    FloatVal m_FogDensity;
    VectorVal m_FogColor;
    // A FogMode, or -1 for the global fog mode.
    int m_FogMode;
    ColorMaterialMode m_ColorMaterial;

private:
    Program* m_Programs[kShaderTypeCount];
    bool m_HasUnsupportedProgram;
};
} // namespace ShadeForm
