#pragma once

#include <cstdint>

namespace ShadeForm
{
// A shader property name ("_MainTex", "_Color") interned once into a 32-bit integer, so that
// sheets, render states and the device compare integers, never strings. -1 is a name not set;
// with the top two bits 00 it is an ordinary property numbered from 0 in order of first interning;
// 01, 10 and 11 mark the device's built-in vector, matrix and texture-environment parameter whose
// table index is the low 30 bits. Names are case-sensitive and order by their integer. Interning
// may run on any thread (materials read on the loading thread intern their names): it takes the
// name table's lock, while reading an interned integer takes none. An integer stays valid, and is
// never handed out again, until the name table is cleaned up.
struct FastPropertyName
{
    static const int kBuiltinVectorMask = 0x40000000;
    static const int kBuiltinMatrixMask = static_cast<int>(0x80000000u);
    static const int kBuiltinTexEnvMask = static_cast<int>(0xC0000000u);
    static const int kBuiltinKindMask = static_cast<int>(0xC0000000u);
    static const int kBuiltinIndexMask = 0x3FFFFFFF;

    FastPropertyName()
        : index(-1)
    {
    }
    explicit FastPropertyName(const char* name)
        : index(-1)
    {
        Init(name);
    }

    void Init(const char* name);
    // "<noninit>" for -1 and for an ordinary integer no name has.
    const char* GetName() const;

    bool IsValid() const { return index != -1; }
    bool IsBuiltin() const { return index != -1 && (index & kBuiltinKindMask) != 0; }
    bool IsBuiltinVector() const { return (index & kBuiltinKindMask) == kBuiltinVectorMask; }
    bool IsBuiltinMatrix() const { return (index & kBuiltinKindMask) == kBuiltinMatrixMask; }
    bool IsBuiltinTexEnv() const
    {
        return index != -1 && (index & kBuiltinKindMask) == kBuiltinTexEnvMask;
    }
    // The table index of a built-in name.
    int BuiltinIndex() const { return index & kBuiltinIndexMask; }

    bool operator==(const FastPropertyName& other) const { return index == other.index; }
    bool operator!=(const FastPropertyName& other) const { return index != other.index; }
    bool operator<(const FastPropertyName& other) const { return index < other.index; }

    int index;
};

// Frees the name table (the next Init builds it again) and the built-in look-ups. Ordinary
// integers keep counting on from where they were.
void CleanupFastPropertyNames();
} // namespace ShadeForm
