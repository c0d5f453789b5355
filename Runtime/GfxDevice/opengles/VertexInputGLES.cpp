/*
 * Points OpenGL ES's fixed-function vertex arrays at the mesh channels of a draw. A setup call
 * works out which inputs are to be bound, compares them with the mask of arrays enabled by earlier
 * calls, and switches only the differences, while the pointers of bound inputs are set every time.
 * Arrays for units that generate texture coordinates are added last. The mask is shared by all the
 * functions here and is only right while it agrees with GL, so code that changes the arrays
 * elsewhere must invalidate or restore it.
 */
#include "Runtime/GfxDevice/opengles/VertexInputGLES.h"

#include "External/shadeform/Library/intchannels.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"

#include <GLES/gl.h>
#include <GLES/glext.h>
#include <algorithm>

namespace
{
// GL components and type of each channel.
const GLint kChannelSizes[kShaderChannelCount] = {3, 3, 4, 2, 2, 4};
// Both tables are indexed by the source channel, not by the input it feeds. An input bound to
// another channel thus takes that channel's size and type.
const GLenum kChannelTypes[kShaderChannelCount] = {GL_FLOAT, GL_FLOAT, GL_UNSIGNED_BYTE,
                                                   GL_FLOAT, GL_FLOAT, GL_FLOAT};

const uint32_t kVertexTarget = 1u << kVertexCompVertex;
const uint32_t kColorTarget = 1u << kVertexCompColor;
const uint32_t kNormalTarget = 1u << kVertexCompNormal;
const uint32_t sTexCoordChannels[kMaxSupportedTextureUnitsGLES] = {
    1u << kVertexCompTexCoord0, 1u << kVertexCompTexCoord1, 1u << kVertexCompTexCoord2,
    1u << kVertexCompTexCoord3, 1u << kVertexCompTexCoord4, 1u << kVertexCompTexCoord5,
    1u << kVertexCompTexCoord6, 1u << kVertexCompTexCoord7};

// A set bit means that input's client array is enabled in GL. A wrong bit would make a later setup
// leave out an enable or disable that is needed.
uint32_t sCurrentTargetMap = 0;

// At least one unit is assumed even if the device reports none, and the upper bound keeps unit
// numbers inside sTexCoordChannels.
int TextureUnitCount()
{
    return std::clamp(gGraphicsCaps.maxTexUnits, 1, kMaxSupportedTextureUnitsGLES);
}

// The inputs whose natural channel the caller does not have.
uint32_t TargetsOfMissingChannels(uint32_t missingChannels)
{
    // Most draws have every channel; they skip the mapping below.
    if (missingChannels == 0)
        return 0;
    uint32_t targets = 0;
    if (missingChannels & kShaderChannelsVertex)
        targets |= kVertexTarget;
    if (missingChannels & kShaderChannelsNormal)
        targets |= kNormalTarget;
    if (missingChannels & kShaderChannelsColor)
        targets |= kColorTarget;
    if (missingChannels & kShaderChannelsTexCoord0)
        targets |= sTexCoordChannels[0];
    if (missingChannels & kShaderChannelsTexCoord1)
        targets |= sTexCoordChannels[1];
    return targets;
}

// The work of one setup: targets are the inputs bound afterwards, enable those not on before, and
// disable those on before but no longer wanted.
struct ArrayChange
{
    uint32_t targets;
    uint32_t enable;
    uint32_t disable;
};

// Enables, points or disables the array of one input; `setPointer` gives it the source channel.
template <class SetPointer>
void UpdateArray(const ArrayChange& change, uint32_t target, GLenum array, SetPointer setPointer)
{
    if (change.targets & target)
    {
        if (change.enable & target)
            glEnableClientState(array);
        // Set even when the array was already enabled, since the data address and stride can
        // differ from the previous draw.
        setPointer();
    }
    else if (change.disable & target)
    {
        glDisableClientState(array);
    }
}

// Texture units that generate coordinates from `data` read it as their coordinates.
void BindTexGenArrays(uint32_t unitMask, const void* data, int stride)
{
    for (int unit = 0; unit < kMaxSupportedTextureUnitsGLES; ++unit)
    {
        if ((unitMask & (1u << unit)) == 0)
            continue;
        // Client array calls for texture coordinates act on the selected unit, so the selection
        // must come before the two calls below.
        glClientActiveTexture(GL_TEXTURE0 + unit);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        // Positions and normals are both three floats, so one layout serves either.
        glTexCoordPointer(3, GL_FLOAT, stride, data);
        // Recorded so that the next setup knows the array is on and can disable it if it is no
        // longer bound.
        sCurrentTargetMap |= sTexCoordChannels[unit];
    }
}
} // namespace

void SetupVertexInput(const ShadeForm::ChannelAssigns& channels,
                      void* const channelData[kShaderChannelCount], int stride,
                      uint32_t missingChannels)
{
    ArrayChange change;
    change.targets = channels.GetTargetMap() & ~TargetsOfMissingChannels(missingChannels);
    // If vertex and colour are on and vertex and normal are wanted, normal is enabled, colour is
    // disabled, and vertex only gets a new pointer.
    change.enable = change.targets & ~sCurrentTargetMap;
    change.disable = sCurrentTargetMap & ~change.targets;

    UpdateArray(change, kVertexTarget, GL_VERTEX_ARRAY,
                [&]
                {
                    const ShaderChannel source = channels.GetSourceForTarget(kVertexCompVertex);
                    glVertexPointer(kChannelSizes[source], kChannelTypes[source], stride,
                                    channelData[source]);
                });
    UpdateArray(change, kColorTarget, GL_COLOR_ARRAY,
                [&]
                {
                    const ShaderChannel source = channels.GetSourceForTarget(kVertexCompColor);
                    glColorPointer(kChannelSizes[source], kChannelTypes[source], stride,
                                   channelData[source]);
                });
    UpdateArray(change, kNormalTarget, GL_NORMAL_ARRAY,
                [&]
                {
                    const ShaderChannel source = channels.GetSourceForTarget(kVertexCompNormal);
                    // GL fixes normals at three components, so this call takes no size.
                    glNormalPointer(kChannelTypes[source], stride, channelData[source]);
                });

    const int texCoordUnits = TextureUnitCount() > 2 ? kMaxSupportedTextureUnitsGLES : 2;
    // Every unit is selected; only those whose array changes need more than that.
    const uint32_t changing = change.targets | change.disable;
    for (int unit = 0; unit < texCoordUnits; ++unit)
    {
        glClientActiveTexture(GL_TEXTURE0 + unit);
        if ((changing & sTexCoordChannels[unit]) == 0)
            continue;
        const VertexComponent component = static_cast<VertexComponent>(kVertexCompTexCoord0 + unit);
        UpdateArray(change, sTexCoordChannels[unit], GL_TEXTURE_COORD_ARRAY,
                    [&]
                    {
                        const ShaderChannel source = channels.GetSourceForTarget(component);
                        glTexCoordPointer(kChannelSizes[source], kChannelTypes[source], stride,
                                          channelData[source]);
                    });
    }
    // Must come before the generated coordinates are bound, because BindTexGenArrays adds its
    // units to this mask and a later assignment would lose them.
    sCurrentTargetMap = change.targets;

    const DeviceStateGLES& state = GetRealGfxDevice().GetGLESState();
    const uint32_t sources = channels.GetSourceMap();
    if (state.texgenPositionMask != 0 && (sources & kShaderChannelsVertex))
        BindTexGenArrays(state.texgenPositionMask, channelData[kShaderChannelVertex], stride);
    if (state.texgenNormalMask != 0 && (sources & kShaderChannelsNormal))
        BindTexGenArrays(state.texgenNormalMask, channelData[kShaderChannelNormal], stride);
}

void InvalidateVertexInputCacheGLES()
{
    // With a vertex array object bound, the disables below would change that object's state
    // instead of the default arrays.
    if (gGraphicsCaps.hasVertexArrayObject)
        glBindVertexArrayOES(0);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    const int textureUnits = TextureUnitCount();
    for (int unit = 0; unit < textureUnits; ++unit)
    {
        glClientActiveTexture(GL_TEXTURE0 + unit);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    sCurrentTargetMap = 0;
}

uint32_t GetVertexInputCacheGLES()
{
    return sCurrentTargetMap;
}

// Changes only the record and makes no GL call; the caller must see to it that the arrays enabled
// in GL match the mask.
void SetVertexInputCacheGLES(uint32_t targets)
{
    sCurrentTargetMap = targets;
}
