#pragma once

#include "External/shadeform/Library/pass.h"
#include "External/shadeform/Library/subshader.h"

#include <string>
#include <utility>
#include <vector>

class ShaderErrors;

namespace ShadeForm
{
class ParserShader;
class PropertySheet;

// The lighting paths a shader chooses a sub-shader for.
enum LightingPath
{
    kPathVertexLitIndex = 0,
    kPathVertexLitLightmapIndex = 1,
    kPathForwardIndex = 2,
    kPathDeferredIndex = 3,
    kLightingPathCount = 4
};

// The runtime form of a parsed shader, owned by the shader asset: the sub-shaders the device can
// run (its own, then its fallback's), the default properties of its text, the sub-shader each
// lighting path uses at the current level of detail, and the render queue of its first
// sub-shader. Main thread only.
class IntShader
{
public:
    static const int kDefaultRenderQueue = 2000;

    IntShader();
    ~IntShader();
    IntShader(const IntShader&) = delete;
    IntShader& operator=(const IntShader&) = delete;

    // A new sheet copied from the default properties; the caller owns it.
    PropertySheet* MakeProperties() const;
    // The shader name of the first dependency declared under `name` (exact), or null.
    const std::string* GetDependency(const std::string& name) const;
    // Appends copies of the fallback shader's sub-shaders after this shader's own.
    void ResolveFallback();
    // Finds the dependencies, drops every sub-shader the device cannot run and gathers the
    // channel needs of the rest. Runs once, after the sub-shaders are built.
    void LinkShader(ShaderErrors& errors);
    // Light modes, path masks, the sub-shader of each lighting path under the level-of-detail
    // limit, the render queue and the ignore-projector flag. Runs again on every LOD change.
    void PostLoad();
    // The tag's value id in the first sub-shader (firstSubShaderOnly) or in the first sub-shader
    // that has the tag; -1 when none has it.
    int GetTag(int tagID, bool firstSubShaderOnly) const;
    // -1 lets the global maximum apply.
    void SetMaximumShaderLOD(int lod);
    int GetMaximumShaderLOD() const { return m_MaximumLOD; }

    static IntShader* CreateFromParsedShader(const ParserShader& parsed, ShaderErrors& errors);

    std::vector<SubShader*>& GetSubShaders() { return m_SubShaders; }
    const std::vector<SubShader*>& GetSubShaders() const { return m_SubShaders; }
    SubShader& GetSubShader(int index) const { return *m_SubShaders[index]; }
    int GetSubShaderCount() const { return static_cast<int>(m_SubShaders.size()); }
    // The sub-shader the lighting path uses, -1 when none serves it.
    int GetActiveSubShaderIndex(LightingPath path) const { return m_ActiveSubShader[path]; }
    int GetRenderQueue() const { return m_RenderQueue; }
    bool GetIgnoreProjector() const { return m_IgnoreProjector; }
    const PropertySheet* GetDefaultProperties() const { return m_DefaultProperties; }
    // Takes over the caller's reference.
    void SetDefaultProperties(PropertySheet* properties);
    const std::string& GetFallbackName() const { return m_FallbackName; }
    void SetFallbackName(const std::string& name) { m_FallbackName = name; }
    typedef std::vector<std::pair<std::string, std::string>> Dependencies;
    const Dependencies& GetDependencies() const { return m_Dependencies; }
    void SetDependencies(const Dependencies& dependencies) { m_Dependencies = dependencies; }
    // The instance IDs of the fallback and dependency shaders that were found.
    std::vector<int>& GetUsedShaders() { return m_UsedShaders; }
    const std::vector<int>& GetUsedShaders() const { return m_UsedShaders; }

private:
    void ChooseActiveSubShaders(int lodLimit);
    void ComputeQueueAndProjector();

    std::vector<SubShader*> m_SubShaders;
    int m_ActiveSubShader[kLightingPathCount];
    int m_RenderQueue;
    int m_MaximumLOD;
    bool m_IgnoreProjector;
    PropertySheet* m_DefaultProperties;
    std::string m_FallbackName;
    Dependencies m_Dependencies;
    std::vector<int> m_UsedShaders;
};

// A queue name ("Background", "Geometry", "AlphaTest", "Transparent", "Overlay", any case) with
// an optional signed offset ("Transparent+1" is 3001). False, with `queue` untouched, for any
// other text and for a queue outside the int range.
bool ParseQueueAndOffset(const std::string& text, int& queue);

// The first usable pass, over the sub-shaders in order, whose "LightMode" tag names the light
// mode; null when none has it.
Pass* FindLightModePass(const IntShader& shader, ShaderPassType lightMode);
} // namespace ShadeForm
