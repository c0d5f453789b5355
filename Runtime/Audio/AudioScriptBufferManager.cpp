#include "Runtime/Audio/AudioScriptBufferManager.h"

AudioScriptBufferManager::AudioScriptBufferManager(size_t clipBufferLength, size_t dspBufferLength)
    : m_ClipBufferLength(clipBufferLength)
    , m_DSPBufferLength(dspBufferLength)
{
}
