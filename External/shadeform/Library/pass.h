#pragma once

#include "External/shadeform/Library/SFParserData.h"
#include "External/shadeform/Library/fastpropertyname.h"
#include "External/shadeform/Library/intchannels.h"
#include "External/shadeform/Library/shaderstate.h"
#include "External/shadeform/Library/texturebinding.h"

#include <map>
#include <string>
#include <vector>

class ShaderErrors;
class TextureCombinersGLES;

namespace ShadeForm
{
class PropertySheet;

// The light modes a pass is written for; the index into kPassLightModeTypeNames.
enum ShaderPassType
{
    kPassAlways = 0,
    kPassVertex,
    kPassVertexLM,
    kPassVertexLMRGBM,
    kPassForwardBase,
    kPassForwardAdd,
    kPassPrePassBase,
    kPassPrePassFinal,
    kPassShadowCaster,
    kPassShadowCollector,
    kPassTypeCount
};

// "ALWAYS", "VERTEX", ... "SHADOWCOLLECTOR", the names the "LightMode" tag takes.
extern const char* const kPassLightModeTypeNames[kPassTypeCount];

// Tag id to tag id.
typedef std::map<int, int> ShaderTagMap;

// One pass of a sub-shader: a normal pass sets the device's render state and texture stages; a
// grab pass copies the screen into a temporary render texture and publishes it as a global
// texture. Shared by reference count between the sub-shaders that list it (fallback copies and
// passes used from other shaders); created with one reference. Main thread only.
class Pass
{
public:
    enum PassType
    {
        kPassNormal = 0,
        // Never built; never supported.
        kPassUnused = 1,
        kPassGrab = 2
    };

    // Options: the light mode in bits 16-23, bit 0 for passes that need soft vegetation.
    static const int kLightModeShift = 16;
    static const int kLightModeMask = 0xFF << kLightModeShift;
    static const int kSoftVegetationOption = 1;

    explicit Pass(PassType type);
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

    void Retain() { ++m_RefCount; }
    // Deletes the pass when the last reference goes.
    void Release();
    int GetRefCount() const { return m_RefCount; }

    // A normal pass applies its render state, then its texture stages against the sheet, and
    // answers the channel assignments to draw with. A grab pass grabs and answers null, as does
    // a pass of any other kind.
    const ChannelAssigns* ApplyPass(const PropertySheet* props);
    // Whether the device can run the pass; makes its texture combiners against the shader's
    // default properties the first time.
    bool IsPassSupported(const PropertySheet* defaults);
    // The light mode from the "LightMode" tag (or from the lighting when there is none) and the
    // soft-vegetation option from "RequireOptions".
    void SetupPassOptions();
    // Adds to `out` the vertex channels the pass reads: its explicit bindings, or defaults made
    // from its lighting, colour material and each texture's coordinate generation.
    void CollectPassChannels(ChannelAssigns& out, const PropertySheet* props);
    // Adds the names of the properties the pass reads from a sheet: its render state's, then
    // each texture stage's texture, matrix and constant colour.
    void CollectPropertyNames(std::vector<FastPropertyName>& names) const;

    static Pass* CreateFromParsedPass(const ParserPass& parsed, ShaderErrors& errors);
    static Pass* CreateFromParsedPass(const ParserGrabPass& parsed);

    // Every pooled temporary render texture is gone: the grab state forgets its textures
    // without releasing them.
    static void DidClearAllTempRenderTextures();

    PassType GetPassType() const { return m_Type; }
    const std::string& GetName() const { return m_Name; }
    ShaderState& GetState() { return m_State; }
    const ShaderState& GetState() const { return m_State; }
    ChannelAssigns& GetChannels() { return m_Channels; }
    const ChannelAssigns& GetChannels() const { return m_Channels; }
    const ShaderTagMap& GetTags() const { return m_Tags; }
    // The tag's value id, -1 when the pass lacks the tag.
    int GetTag(int tagID) const;
    int GetOptions() const { return m_Options; }
    ShaderPassType GetLightMode() const
    {
        return static_cast<ShaderPassType>((m_Options & kLightModeMask) >> kLightModeShift);
    }
    const std::vector<TextureBinding>& GetTextureBindings() const { return m_TextureBindings; }
    const TextureCombinersGLES* GetTextureCombiners() const { return m_TextureCombiners; }
    FastPropertyName GetGrabTextureName() const { return m_GrabTextureName; }

private:
    ~Pass();
    bool CreateTextureCombiners(const PropertySheet* defaults);
    void BuildDefaultChannels(const PropertySheet* props);
    void ApplyGrabPass();

    ShaderState m_State;
    ChannelAssigns m_Channels;
    std::string m_Name;
    PassType m_Type;
    // Never resized once the combiners exist: they point at it.
    std::vector<TextureBinding> m_TextureBindings;
    TextureCombinersGLES* m_TextureCombiners;
    int m_RefCount;
    int m_Options;
    ShaderTagMap m_Tags;
    // -1 for the unnamed grab texture.
    FastPropertyName m_GrabTextureName;
};
} // namespace ShadeForm
