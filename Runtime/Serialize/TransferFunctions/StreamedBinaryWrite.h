#pragma once

#include "Runtime/Serialize/CachedWriter.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions/TransferBase.h"

#include <cstdint>

// The build target a writer is made for; every writer of this system has none.
typedef int BuildTargetPlatform;
const BuildTargetPlatform kBuildNoTargetPlatform = -2;

// The transfer kind that writes an object's stored fields through a cached writer: each field's
// bytes in transfer order, little-endian, padded to 4 only where the template aligns and after
// strings, byte vectors and typeless blocks. It only ever writes into memory.
template <bool kSwap>
class StreamedBinaryWrite : public TransferBase<StreamedBinaryWrite<kSwap>>
{
    static_assert(!kSwap, "stored data is little-endian, as in memory: nothing is byte swapped");

public:
    StreamedBinaryWrite()
        : TransferBase<StreamedBinaryWrite<kSwap>>(0)
    {
    }

    // Attach the cached writer (InitWrite) after this.
    void Init(int options, BuildTargetPlatform platform)
    {
        this->m_Options = options;
        m_TargetPlatform = platform;
    }

    CachedWriter& GetCachedWriter() { return m_Cache; }
    BuildTargetPlatform GetBuildingTarget() const { return m_TargetPlatform; }
    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return true; }
    static constexpr bool IsRemapPPtrTransfer() { return false; }

    template <class T>
    void TransferBasicData(T& data)
    {
        m_Cache.Write(data);
    }

    template <class Container>
    void TransferSTLStyleArray(Container& data, TransferMetaFlags = kNoTransferFlags);
    template <class Container>
    void TransferSTLStyleMap(Container& data, TransferMetaFlags = kNoTransferFlags);

    void Align() { m_Cache.Align4Write(); }
    void SetVersion(int) {}
    void TransferTypeless(unsigned* byteSize, const char*, TransferMetaFlags = kNoTransferFlags)
    {
        WriteCount(*byteSize);
    }
    // Writes the bytes, then aligns to 4 (an empty block too).
    void TransferTypelessData(unsigned byteSize, void* data, int = 0)
    {
        if (byteSize != 0)
            m_Cache.Write(data, byteSize);
        m_Cache.Align4Write();
    }

private:
    void WriteCount(size_t count) { m_Cache.Write(static_cast<int32_t>(count)); }

    CachedWriter m_Cache;
    BuildTargetPlatform m_TargetPlatform = kBuildNoTargetPlatform;
};

template <bool kSwap>
template <class Container>
void StreamedBinaryWrite<kSwap>::TransferSTLStyleArray(Container& data, TransferMetaFlags)
{
    typedef typename Container::value_type Element;
    WriteCount(data.size());
    // The same bytes as writing the elements one at a time.
    if constexpr (kIsMemoryImageType<Element>)
    {
        if (!data.empty())
            m_Cache.Write(data.data(), data.size() * sizeof(Element));
    }
    else
    {
        for (Element& element : data)
            this->Transfer(element, "data");
    }
}

template <bool kSwap>
template <class Container>
void StreamedBinaryWrite<kSwap>::TransferSTLStyleMap(Container& data, TransferMetaFlags)
{
    typedef typename Container::value_type Element;
    WriteCount(data.size());
    for (const Element& element : data)
        this->Transfer(const_cast<Element&>(element), "data");
}
