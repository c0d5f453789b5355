#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

namespace ShadeForm
{
class ChannelAssigns;
}

// GL's client vertex arrays, enabled and disabled only on change: one cache of the vertex inputs
// (a target mask of the channel assignments' kind) whose arrays are enabled now. Main thread only.

// Points the arrays of the inputs `channels` binds at the channels' data with the common
// stride, enabling what is newly bound and disabling what no longer is. Inputs whose natural
// channel is in `missingChannels` (a channel mask) stay unbound. Texture units that generate
// coordinates from positions or normals get those arrays as their coordinates.
void SetupVertexInput(const ShadeForm::ChannelAssigns& channels,
                      void* const channelData[kShaderChannelCount], int stride,
                      uint32_t missingChannels);
// Disables every client array (and leaves any vertex array object) and empties the cache.
void InvalidateVertexInputCacheGLES();

// The cache itself, which a vertex array object's draw keeps aside and restores.
uint32_t GetVertexInputCacheGLES();
void SetVertexInputCacheGLES(uint32_t targets);
