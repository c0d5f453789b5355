#include "Runtime/Network/ScriptBitStream.h"

#include "Runtime/Mono/MonoManager.h"

namespace
{
MonoClassField* PackerField(MonoObject* stream)
{
    return mono_class_get_field_from_name(mono_object_get_class(stream), "m_Ptr");
}

void SetPacker(MonoObject* stream, BitstreamPacker* packer)
{
    if (MonoClassField* field = PackerField(stream))
        mono_field_set_value(stream, field, &packer);
}
} // namespace

MonoObject* CreateScriptBitStream(BitstreamPacker& packer)
{
    MonoClass* klass = GetMonoManager().GetCommonClasses().bitStream;
    if (klass == nullptr)
        return nullptr;
    MonoObject* stream = mono_object_new(mono_domain_get(), klass);
    SetPacker(stream, &packer);
    return stream;
}

void DetachScriptBitStream(MonoObject* stream)
{
    SetPacker(stream, nullptr);
}

BitstreamPacker* GetScriptBitStreamPacker(MonoObject* stream)
{
    if (stream == nullptr)
        return nullptr;
    MonoClassField* field = PackerField(stream);
    BitstreamPacker* packer = nullptr;
    if (field != nullptr)
        mono_field_get_value(stream, field, &packer);
    return packer;
}
