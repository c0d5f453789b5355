#pragma once

#include "Runtime/Serialize/CachedReader.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferFunctions/TransferBase.h"
#include "Runtime/Serialize/TransferFunctions/resize_trimmed.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstdint>
#include <string>
#include <vector>

// The transfer kind that reads an object's stored fields (little-endian, no names, no type
// information) through a cached reader: the fields must be transferred exactly as they were
// written. Everything read is checked: a count that cannot fit in the rest of the object, or an
// array outside its resource image, is reported as corrupt data and leaves the container empty;
// reads past the object's bounds yield zeros (the cached reader reports them once). Stored data
// is in the device's byte order; no swapping reader exists.
template <bool kSwap>
class StreamedBinaryRead : public TransferBase<StreamedBinaryRead<kSwap>>
{
    static_assert(!kSwap, "stored data is little-endian, as in memory: nothing is byte swapped");

public:
    explicit StreamedBinaryRead(int options = 0)
        : TransferBase<StreamedBinaryRead<kSwap>>(options)
    {
    }

    CachedReader& GetCachedReader() { return m_Cache; }
    static constexpr bool IsReading() { return true; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool IsRemapPPtrTransfer() { return false; }

    template <class T>
    void TransferBasicData(T& data)
    {
        m_Cache.Read(data);
    }
    // A stored bool is one byte; anything but 0 reads as true.
    void TransferBasicData(bool& data)
    {
        uint8_t stored;
        m_Cache.Read(stored);
        data = stored != 0;
    }

    template <class Container>
    void TransferSTLStyleArray(Container& data, TransferMetaFlags = kNoTransferFlags);
    template <class Container>
    void TransferSTLStyleMap(Container& data, TransferMetaFlags = kNoTransferFlags);

    void ReadDirect(void* data, int size)
    {
        AssertIf(size < 0);
        if (size > 0)
            m_Cache.Read(data, static_cast<size_t>(size));
    }
    void Align() { m_Cache.Align4Read(); }
    void SetVersion(int) {}
    // Reads the block's length; a length that cannot lie in the rest of the object is reported
    // and read as 0.
    void TransferTypeless(unsigned* byteSize, const char* name,
                          TransferMetaFlags flags = kNoTransferFlags);
    // Reads the bytes (skips them when data is null), then aligns to 4.
    void TransferTypelessData(unsigned byteSize, void* data, int metaFlags = 0);
    // With an active resource image: reads the image position of streamed data and answers
    // true; the image stays active. Without one reads nothing and answers false.
    bool ReadStreamingInfo(StreamingInfo* info);

private:
    // Reads a stored element count; a count that cannot be honoured is reported and gives
    // false. Every element is taken to store at least one byte.
    bool ReadCount(size_t elementStoredSize, int32_t* count);
    template <class Container>
    void ReadArrayFromResourceImage(Container& data);
    template <class T, class Allocator>
    void ResizeForRead(std::vector<T, Allocator>& data, size_t count)
    {
        resize_trimmed(data, count);
    }
    // Elements read in one copy are overwritten at once (with zeros if the read fails), so
    // they need no initialising first.
    template <class T>
    void ResizeForRead(dynamic_array<T>& data, size_t count)
    {
        if constexpr (kIsMemoryImageType<T>)
            data.resize_uninitialized(count);
        else
            data.resize_initialized(count);
    }
    // The read overwrites every character (with zeros if it fails); a string read again at its
    // length is not filled first.
    template <class Traits, class Allocator>
    void ResizeForRead(std::basic_string<char, Traits, Allocator>& data, size_t count)
    {
        data.resize(count);
    }

    CachedReader m_Cache;
};

template <bool kSwap>
template <class Container>
void StreamedBinaryRead<kSwap>::TransferSTLStyleArray(Container& data, TransferMetaFlags)
{
    typedef typename Container::value_type Element;
    if (m_Cache.GetActiveResourceImage() != nullptr)
    {
        ReadArrayFromResourceImage(data);
        return;
    }
    const size_t storedSize = kIsMemoryImageType<Element> ? sizeof(Element) : 1;
    int32_t count;
    if (!ReadCount(storedSize, &count))
    {
        data.clear();
        return;
    }
    ResizeForRead(data, static_cast<size_t>(count));
    if constexpr (kIsMemoryImageType<Element>)
    {
        if (count != 0)
            m_Cache.Read(data.data(), static_cast<size_t>(count) * sizeof(Element));
    }
    else
    {
        for (Element& element : data)
            this->Transfer(element, "data");
    }
}

template <bool kSwap>
template <class Container>
void StreamedBinaryRead<kSwap>::ReadArrayFromResourceImage(Container& data)
{
    typedef typename Container::value_type Element;
    uint32_t count;
    uint32_t offset;
    m_Cache.Read(count);
    m_Cache.Read(offset);
    if constexpr (std::is_same_v<Container, dynamic_array<Element>>)
    {
        void* bytes = nullptr;
        if (offset % alignof(Element) != 0)
            m_Cache.ReportCorruptData("Resource image data misaligned!");
        else
            bytes = m_Cache.FetchResourceImageData(offset, size_t(count) * sizeof(Element));
        if (bytes != nullptr)
            data.assign_external(static_cast<Element*>(bytes),
                                 static_cast<Element*>(bytes) + count);
        else
            data.clear();
    }
    m_Cache.ClearActiveResourceImage();
}

template <bool kSwap>
template <class Container>
void StreamedBinaryRead<kSwap>::TransferSTLStyleMap(Container& data, TransferMetaFlags)
{
    int32_t count;
    const bool valid = ReadCount(1, &count);
    data.clear();
    if (!valid)
        return;
    for (int32_t i = 0; i < count; ++i)
    {
        typename MutableElement<Container>::type element{};
        this->Transfer(element, "data");
        data.insert(element);
    }
}

extern template class StreamedBinaryRead<false>;
