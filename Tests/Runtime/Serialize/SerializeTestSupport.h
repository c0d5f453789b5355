#pragma once

#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// One field of type T, transferred as "value".
template <class T>
struct Field
{
    T value{};
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value, "value");
    }
    static const char* GetTypeString() { return "Field"; }
};

// A field of type T, then an int marker: shows where the next field begins.
template <class T>
struct ThenMarker
{
    T value{};
    int marker = 0;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value, "value");
        transfer.Transfer(marker, "marker");
    }
    static const char* GetTypeString() { return "ThenMarker"; }
};

inline size_t CountOccurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Stored bytes spelled out field by field, little-endian.
class ByteBuilder
{
public:
    ByteBuilder& UInt8(uint8_t value) { return Raw(&value, 1); }
    ByteBuilder& UInt16(uint16_t value) { return Raw(&value, 2); }
    ByteBuilder& Int32(int32_t value) { return Raw(&value, 4); }
    ByteBuilder& UInt64(uint64_t value) { return Raw(&value, 8); }
    ByteBuilder& Float(float value) { return Raw(&value, 4); }
    ByteBuilder& Double(double value) { return Raw(&value, 8); }
    ByteBuilder& Chars(const std::string& text) { return Raw(text.data(), text.size()); }
    ByteBuilder& Zeros(size_t count)
    {
        m_Bytes.insert(m_Bytes.end(), count, 0);
        return *this;
    }
    ByteBuilder& Raw(const void* data, size_t size)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + size);
        return *this;
    }

    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }
    dynamic_array<unsigned char> Array() const
    {
        dynamic_array<unsigned char> array;
        array.assign(m_Bytes.data(), m_Bytes.data() + m_Bytes.size());
        return array;
    }

private:
    std::vector<uint8_t> m_Bytes;
};

inline std::vector<uint8_t> ToVector(const dynamic_array<unsigned char>& array)
{
    return std::vector<uint8_t>(array.begin(), array.end());
}

// The stored form of a value, written as the root of a byte vector.
template <class T>
dynamic_array<unsigned char> WriteToBytes(T& value, int options = 0)
{
    dynamic_array<unsigned char> bytes;
    MemoryCacheWriter store(bytes);
    StreamedBinaryWrite<false> transfer;
    transfer.Init(options, kBuildNoTargetPlatform);
    transfer.GetCachedWriter().InitWrite(store);
    transfer.Transfer(value, "Base");
    transfer.GetCachedWriter().CompleteWriting();
    return bytes;
}

// Reads a value from the whole byte vector; answers the end position.
template <class T>
size_t ReadFromBytes(const dynamic_array<unsigned char>& bytes, T& value, int options = 0)
{
    MemoryCacheReader store(bytes);
    StreamedBinaryRead<false> transfer(options);
    transfer.GetCachedReader().InitRead(store, 0, bytes.size());
    transfer.Transfer(value, "Base");
    return transfer.GetCachedReader().End();
}

// The type tree of a value, as the root "Base" with the value's address as the object.
template <class T>
TypeTree DescribeValue(T& value)
{
    TypeTree tree;
    ProxyTransfer transfer(tree, 0, &value, static_cast<int>(sizeof(T)));
    transfer.Transfer(value, "Base");
    return tree;
}

// The children of a node as (field name, type name) pairs.
inline std::vector<std::pair<std::string, std::string>> ChildNames(const TypeTree& node)
{
    std::vector<std::pair<std::string, std::string>> names;
    for (const TypeTree& child : node.m_Children)
        names.emplace_back(child.m_FieldName, child.m_TypeName);
    return names;
}

inline const TypeTree& Child(const TypeTree& node, size_t index)
{
    auto it = node.m_Children.begin();
    std::advance(it, static_cast<ptrdiff_t>(index));
    return *it;
}
