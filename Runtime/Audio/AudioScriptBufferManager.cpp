/*
 * Keeps two managed float arrays pinned and lends them out at varying visible lengths, so that
 * passing samples to scripts needs no fresh managed allocation. Init makes both arrays, and the
 * two getters go through ShowLength, which rewrites the length word inside the array itself. Since
 * the same array serves every request of its kind, a later request changes the length that an
 * earlier holder sees.
 */
#include "Runtime/Audio/AudioScriptBufferManager.h"

#include "Runtime/Utilities/LogAssert.h"

namespace
{
// The element count of a managed array, stored just before its elements; a pointer wide here.
uintptr_t* LengthField(MonoArray* array)
{
    return reinterpret_cast<uintptr_t*>(mono_array_addr_with_size(array, sizeof(float), 0)) - 1;
}
} // namespace

AudioScriptBufferManager::AudioScriptBufferManager(size_t clipBufferLength, size_t dspBufferLength)
    : m_ClipBufferLength(clipBufferLength)
    , m_DSPBufferLength(dspBufferLength)
{
    Init(clipBufferLength, dspBufferLength);
}

AudioScriptBufferManager::~AudioScriptBufferManager()
{
    FreePinnedArray(m_PCMRead);
    FreePinnedArray(m_DSPFilter);
}

void AudioScriptBufferManager::Init(size_t clipBufferLength, size_t dspBufferLength)
{
    // Freed first, so that a repeated Init leaks no handle. Without a domain both records stay
    // empty and the getters return false.
    FreePinnedArray(m_PCMRead);
    FreePinnedArray(m_DSPFilter);
    m_ClipBufferLength = clipBufferLength;
    m_DSPBufferLength = dspBufferLength;
    MonoDomain* domain = mono_domain_get();
    if (domain == nullptr)
        return;
    m_PCMRead = MakePinnedArray(domain, clipBufferLength);
    m_DSPFilter = MakePinnedArray(domain, dspBufferLength);
}

AudioScriptBufferManager::PinnedArray AudioScriptBufferManager::MakePinnedArray(MonoDomain* domain,
                                                                                size_t capacity)
{
    PinnedArray pinned;
    MonoArray* array = mono_array_new(domain, mono_get_single_class(), capacity);
    // Reading the count back checks the assumed array layout as well as the allocation, because
    // ShowLength later writes to that same word.
    if (array == nullptr || *LengthField(array) != capacity)
    {
        ErrorString("The audio script buffers could not be allocated");
        return pinned;
    }
    pinned.array = array;
    // The 1 asks for a pinned handle: the collector neither moves nor frees the array, so the raw
    // pointer in the record stays valid.
    pinned.handle = mono_gchandle_new(reinterpret_cast<MonoObject*>(array), 1);
    pinned.capacity = capacity;
    return pinned;
}

void AudioScriptBufferManager::FreePinnedArray(PinnedArray& pinned)
{
    // After the runtime's clean-up at exit no handle is left to free.
    if (pinned.handle != 0 && mono_get_root_domain() != nullptr)
        mono_gchandle_free(pinned.handle);
    pinned = PinnedArray();
}

bool AudioScriptBufferManager::ShowLength(PinnedArray& pinned, uint32_t length, MonoArray** array)
{
    *array = nullptr;
    // The limit is the capacity, not the length shown last: with a capacity of 1024, a request for
    // 512 can be followed by one for 1024, while 1025 is refused.
    if (pinned.array == nullptr || length > pinned.capacity)
        return false;
    uintptr_t* field = LengthField(pinned.array);
    if (*field != length)
        *field = length;
    *array = pinned.array;
    return true;
}

bool AudioScriptBufferManager::GetPCMReadArray(uint32_t length, MonoArray** array)
{
    return ShowLength(m_PCMRead, length, array);
}

bool AudioScriptBufferManager::GetDSPFilterArray(uint32_t length, MonoArray** array)
{
    return ShowLength(m_DSPFilter, length, array);
}
