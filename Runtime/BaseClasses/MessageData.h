#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

// What a sender passes with an engine message: the class ID (or pseudo class ID, ClassIDs.h) of
// the data, 0 for none, and one pointer-sized word holding the value or the object pointer.
struct MessageData
{
    int type = 0;
    intptr_t data = 0;

    MessageData() = default;
    template <class T>
    MessageData(T value, int classID)
    {
        SetData(value, classID);
    }

    template <class T>
    void SetData(T value, int classID)
    {
        static_assert(sizeof(T) <= sizeof(intptr_t) && std::is_trivially_copyable_v<T>,
                      "a message carries one word");
        type = classID;
        data = 0;
        std::memcpy(&data, &value, sizeof(T));
    }

    template <class T>
    T GetData() const
    {
        static_assert(sizeof(T) <= sizeof(intptr_t) && std::is_trivially_copyable_v<T>,
                      "a message carries one word");
        T value;
        std::memcpy(&value, &data, sizeof(T));
        return value;
    }
};
