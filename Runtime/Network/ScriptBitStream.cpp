#include "Runtime/Network/ScriptBitStream.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// The sealed BitStream's one field, right after the runtime's object header. Every script
// Serialize reads it, so it is addressed directly rather than looked up by name.
const size_t kPackerOffset = sizeof(MonoObject);

BitstreamPacker*& PackerSlot(MonoObject* stream)
{
    return *reinterpret_cast<BitstreamPacker**>(reinterpret_cast<char*>(stream) + kPackerOffset);
}

// False when the loaded class lays out its field elsewhere: the stream is then never bound. The
// class last found sound is remembered, as a stream is made for every callback.
bool HasPackerAtFixedOffset(MonoClass* klass)
{
    static MonoClass* checkedClass = nullptr;
    if (klass == checkedClass)
        return true;
    MonoClassField* field = mono_class_get_field_from_name(klass, "m_Ptr");
    if (field == nullptr || mono_field_get_offset(field) != kPackerOffset)
    {
        ErrorString("The script BitStream class lacks its packer field; no stream is passed.");
        return false;
    }
    checkedClass = klass;
    return true;
}
} // namespace

MonoObject* CreateScriptBitStream(BitstreamPacker& packer)
{
    MonoClass* klass = GetMonoManager().GetCommonClasses().bitStream;
    if (klass == nullptr || !HasPackerAtFixedOffset(klass))
        return nullptr;
    MonoObject* stream = mono_object_new(mono_domain_get(), klass);
    PackerSlot(stream) = &packer;
    return stream;
}

void DetachScriptBitStream(MonoObject* stream)
{
    if (stream != nullptr)
        PackerSlot(stream) = nullptr;
}

BitstreamPacker* GetScriptBitStreamPacker(MonoObject* stream)
{
    return stream == nullptr ? nullptr : PackerSlot(stream);
}
