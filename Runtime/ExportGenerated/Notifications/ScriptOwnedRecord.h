#pragma once

#include "Runtime/Mono/MonoIncludes.h"

// Script objects that own a native record keep it in their first field: null before creation and
// after "Destroy", which the finaliser runs too and which does nothing the second time.
template <typename Record>
Record*& RecordField(MonoObject* self)
{
    return *reinterpret_cast<Record**>(reinterpret_cast<char*>(self) + sizeof(MonoObject));
}

// Null for a null script object, or one whose record is gone.
template <typename Record>
Record* GetRecord(MonoObject* self)
{
    return self != nullptr ? RecordField<Record>(self) : nullptr;
}

template <typename Record>
void InitRecord(MonoObject* self)
{
    delete RecordField<Record>(self);
    RecordField<Record>(self) = new Record();
}

template <typename Record>
void DestroyRecord(MonoObject* self)
{
    delete RecordField<Record>(self);
    RecordField<Record>(self) = nullptr;
}
