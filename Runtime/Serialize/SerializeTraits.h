#pragma once

#include "Runtime/Math/BitField.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/Utilities/vector_map.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// What every transfer kind needs to know of a type: its type name in type trees, whether it can
// hold an object reference (the remapping transfer skips what cannot), and how it transfers
// itself. A basic value is handed to the kind's TransferBasicData, a container to the kind's
// TransferSTLStyleArray or TransferSTLStyleMap, anything else runs its own Transfer template and
// names itself with a static GetTypeString().
template <class T>
struct SerializeTraits
{
    static const char* GetTypeString(const T*) { return T::GetTypeString(); }
    static constexpr bool kMightContainPPtr = true;

    template <class TransferFunction>
    static void Transfer(T& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};

// Types whose stored form is their memory image, byte for byte: an array of them is read and
// written with one copy. A bool is not among them: its stored byte is normalised when read.
// Owners of other such types (keyframes, bone influences, ...) specialise this.
template <class T>
struct IsMemoryImageType
    : std::bool_constant<(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) ||
                         std::is_same_v<T, BitField> || std::is_same_v<T, ColorRGBA32> ||
                         std::is_same_v<T, ColorRGBAf> || std::is_same_v<T, Quaternionf> ||
                         std::is_same_v<T, Rectf> || std::is_same_v<T, Vector2f> ||
                         std::is_same_v<T, Vector3f> || std::is_same_v<T, Vector4f>>
{
};
template <class T>
inline constexpr bool kIsMemoryImageType = IsMemoryImageType<T>::value;

// Whether the remapping transfer must visit a value of this type at all.
template <class T>
inline constexpr bool kCanHoldPPtr =
    !kIsMemoryImageType<T> && SerializeTraits<T>::kMightContainPPtr;

template <class T>
struct BasicSerializeTraits
{
    static constexpr bool kMightContainPPtr = false;

    template <class TransferFunction>
    static void Transfer(T& data, TransferFunction& transfer)
    {
        transfer.TransferBasicData(data);
    }
};

#define VEKTU_BASIC_SERIALIZE_TRAITS(Type, TypeName)                                               \
    template <>                                                                                    \
    struct SerializeTraits<Type> : BasicSerializeTraits<Type>                                      \
    {                                                                                              \
        static const char* GetTypeString(const void*) { return TypeName; }                         \
    };

// On this 64-bit platform int32_t is int and uint32_t is unsigned int, so the separate 32-bit
// names of 32-bit platforms collapse: int is "int", unsigned 32-bit is "UInt32". Counts and
// reference numbers are named "SInt32" explicitly (TransferWithTypeString).
VEKTU_BASIC_SERIALIZE_TRAITS(bool, "bool")
VEKTU_BASIC_SERIALIZE_TRAITS(char, "char")
VEKTU_BASIC_SERIALIZE_TRAITS(unsigned char, "UInt8")
VEKTU_BASIC_SERIALIZE_TRAITS(int16_t, "SInt16")
VEKTU_BASIC_SERIALIZE_TRAITS(uint16_t, "UInt16")
VEKTU_BASIC_SERIALIZE_TRAITS(int, "int")
VEKTU_BASIC_SERIALIZE_TRAITS(unsigned int, "UInt32")
VEKTU_BASIC_SERIALIZE_TRAITS(float, "float")
VEKTU_BASIC_SERIALIZE_TRAITS(double, "double")
VEKTU_BASIC_SERIALIZE_TRAITS(uint64_t, "UInt64")

#undef VEKTU_BASIC_SERIALIZE_TRAITS

// Strings and byte vectors pad to 4 bytes after their elements; other sequences do not.
template <class Container, bool kAlignsAfterElements>
struct SequenceSerializeTraits
{
    static constexpr bool kMightContainPPtr = kCanHoldPPtr<typename Container::value_type>;

    template <class TransferFunction>
    static void Transfer(Container& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data);
        if constexpr (kAlignsAfterElements)
            transfer.Align();
    }
};

template <class Traits, class Allocator>
struct SerializeTraits<std::basic_string<char, Traits, Allocator>>
{
    static const char* GetTypeString(const void*) { return "string"; }
    static constexpr bool kMightContainPPtr = false;

    template <class TransferFunction>
    static void Transfer(std::basic_string<char, Traits, Allocator>& data,
                         TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data, kMetaHidden);
        transfer.Align();
    }
};

template <class T, class Allocator>
struct SerializeTraits<std::vector<T, Allocator>>
    : SequenceSerializeTraits<std::vector<T, Allocator>, std::is_same_v<T, unsigned char>>
{
    static_assert(!std::is_same_v<T, bool>, "std::vector<bool> has no element storage to transfer");
    static const char* GetTypeString(const void*) { return "vector"; }
};

template <class T>
struct SerializeTraits<dynamic_array<T>>
    : SequenceSerializeTraits<dynamic_array<T>, std::is_same_v<T, unsigned char>>
{
    static const char* GetTypeString(const void*) { return "vector"; }
};

// Stored as its pairs in their (sorted) order, described as a map.
template <class Key, class Value, class Compare, class Allocator>
struct SerializeTraits<vector_map<Key, Value, Compare, Allocator>>
{
    typedef vector_map<Key, Value, Compare, Allocator> Container;
    static const char* GetTypeString(const void*) { return "map"; }
    static constexpr bool kMightContainPPtr = kCanHoldPPtr<Key> || kCanHoldPPtr<Value>;

    template <class TransferFunction>
    static void Transfer(Container& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data.get_vector());
    }
};

template <class Container>
struct AssociativeSerializeTraits
{
    static constexpr bool kMightContainPPtr =
        kCanHoldPPtr<std::remove_const_t<typename Container::value_type>>;

    template <class TransferFunction>
    static void Transfer(Container& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleMap(data);
    }
};

template <class Key, class Value, class Compare, class Allocator>
struct SerializeTraits<std::map<Key, Value, Compare, Allocator>>
    : AssociativeSerializeTraits<std::map<Key, Value, Compare, Allocator>>
{
    static const char* GetTypeString(const void*) { return "map"; }
};

template <class Key, class Value, class Compare, class Allocator>
struct SerializeTraits<std::multimap<Key, Value, Compare, Allocator>>
    : AssociativeSerializeTraits<std::multimap<Key, Value, Compare, Allocator>>
{
    static const char* GetTypeString(const void*) { return "map"; }
};

template <class T, class Compare, class Allocator>
struct SerializeTraits<std::set<T, Compare, Allocator>>
    : AssociativeSerializeTraits<std::set<T, Compare, Allocator>>
{
    static const char* GetTypeString(const void*) { return "set"; }
};

// The key of a map element is const; only the write kind hands such an element over, and it
// does not change it.
template <class First, class Second>
struct SerializeTraits<std::pair<First, Second>>
{
    static const char* GetTypeString(const void*) { return "pair"; }
    static constexpr bool kMightContainPPtr =
        kCanHoldPPtr<std::remove_const_t<First>> || kCanHoldPPtr<Second>;

    template <class TransferFunction>
    static void Transfer(std::pair<First, Second>& data, TransferFunction& transfer)
    {
        transfer.Transfer(const_cast<std::remove_const_t<First>&>(data.first), "first");
        transfer.Transfer(data.second, "second");
    }
};

// The element a map or set is read into and described from: a map's pair without the const key.
template <class Container>
struct MutableElement
{
    typedef typename Container::value_type type;
};
template <class Key, class Value, class Compare, class Allocator>
struct MutableElement<std::map<Key, Value, Compare, Allocator>>
{
    typedef std::pair<Key, Value> type;
};
template <class Key, class Value, class Compare, class Allocator>
struct MutableElement<std::multimap<Key, Value, Compare, Allocator>>
{
    typedef std::pair<Key, Value> type;
};
