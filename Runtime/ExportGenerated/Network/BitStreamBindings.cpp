// Native side of VektuEngine.BitStream: every call reads the stream's packer first, and a stream
// whose callback has returned raises a null reference with an empty message.
#include "Runtime/Network/BitStreamPacker.h"
#include "Runtime/Network/ScriptBitStream.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingStrings.h"

#include <iterator>

namespace VEKTU_BINDING_UNIT_LOCAL
{
BitstreamPacker& Packer(MonoObject* self)
{
    BitstreamPacker* packer = GetScriptBitStreamPacker(self);
    // The raise must not return here, as the next line dereferences the pointer. Callers can
    // therefore use the result without a check of their own.
    if (packer == nullptr)
        RaiseNullException("%s", "");
    return *packer;
}

MonoBoolean BitStream_Get_Custom_PropIsReading(MonoObject* self)
{
    return Packer(self).IsReading() ? 1 : 0;
}

// The exact opposite of BitStream_Get_Custom_PropIsReading: a stream with a packer is in one of
// the two states.
MonoBoolean BitStream_Get_Custom_PropIsWriting(MonoObject* self)
{
    return Packer(self).IsReading() ? 0 : 1;
}

void BitStream_CUSTOM_Serializeb(MonoObject* self, int32_t* value)
{
    // The packer works on a bool, so the managed integer is reduced to one first: 7 becomes true,
    // and a true flag goes back as 1.
    bool flag = *value != 0;
    Packer(self).Serialize(flag);
    *value = flag ? 1 : 0;
}

// Only the char's low eight bits travel; reading replaces only them.
void BitStream_CUSTOM_Serializec(MonoObject* self, uint16_t* value)
{
    // With 0x0141 in the variable, 0x41 goes to the packer; if reading replaces it with 0x42, the
    // variable ends as 0x0142.
    uint8_t low = static_cast<uint8_t>(*value & 0xFF);
    Packer(self).Serialize(low);
    *value = static_cast<uint16_t>((*value & 0xFF00) | low);
}

void BitStream_CUSTOM_Serializes(MonoObject* self, int16_t* value)
{
    // The packer gets the caller's variable itself, so a value it reads lands there without a copy
    // back.
    Packer(self).Serialize(*value);
}

void BitStream_CUSTOM_Serializei(MonoObject* self, int32_t* value)
{
    // The packer is given an unsigned word, and the casts keep the bits: -1 travels as 0xFFFFFFFF
    // and comes back as -1.
    uint32_t word = static_cast<uint32_t>(*value);
    Packer(self).Serialize(word);
    *value = static_cast<int32_t>(word);
}

void BitStream_CUSTOM_Serializef(MonoObject* self, float* value, float maxDelta)
{
    Packer(self).Serialize(*value, maxDelta);
}

void BitStream_CUSTOM_INTERNAL_CALL_Serializeq(MonoObject* self, Quaternionf* value, float maxDelta)
{
    // The struct comes in by address and is passed on by reference, so the packer can replace it
    // in place; the vector and view ID calls below do the same.
    Packer(self).Serialize(*value, maxDelta);
}

void BitStream_CUSTOM_INTERNAL_CALL_Serializev(MonoObject* self, Vector3f* value, float maxDelta)
{
    Packer(self).Serialize(*value, maxDelta);
}

void BitStream_CUSTOM_INTERNAL_CALL_Serializen(MonoObject* self, NetworkViewID* value)
{
    Packer(self).Serialize(*value);
}

void BitStream_CUSTOM_Serialize(MonoObject* self, MonoString** value)
{
    BitstreamPacker& packer = Packer(self);
    std::string bytes;
    // The caller's old string is converted only for writing; for reading its content does not
    // matter.
    if (!packer.IsReading())
        bytes = ScriptingStringToCpp(*value);
    // One call serves both directions: bytes is the source when writing and receives the text when
    // reading.
    packer.Serialize(bytes);
    // Reading stores a new managed string in the caller's variable. That variable may lie inside a
    // heap object, so the store goes through the collector's write barrier. When writing, the
    // caller's reference stays untouched.
    if (packer.IsReading())
        mono_gc_wbarrier_generic_store(value,
                                       reinterpret_cast<MonoObject*>(CreateScriptingString(bytes)));
}

// Each line defines a function named Register_VektuEngine_BitStream_ plus the member name, and
// kRegistrars below refers to it by that name.
VEKTU_ENGINE_REGISTRAR(BitStream, get_isReading, BitStream_Get_Custom_PropIsReading)
VEKTU_ENGINE_REGISTRAR(BitStream, get_isWriting, BitStream_Get_Custom_PropIsWriting)
VEKTU_ENGINE_REGISTRAR(BitStream, Serializeb, BitStream_CUSTOM_Serializeb)
VEKTU_ENGINE_REGISTRAR(BitStream, Serializec, BitStream_CUSTOM_Serializec)
VEKTU_ENGINE_REGISTRAR(BitStream, Serializes, BitStream_CUSTOM_Serializes)
VEKTU_ENGINE_REGISTRAR(BitStream, Serializei, BitStream_CUSTOM_Serializei)
VEKTU_ENGINE_REGISTRAR(BitStream, Serializef, BitStream_CUSTOM_Serializef)
VEKTU_ENGINE_REGISTRAR(BitStream, INTERNAL_CALL_Serializeq,
                       BitStream_CUSTOM_INTERNAL_CALL_Serializeq)
VEKTU_ENGINE_REGISTRAR(BitStream, INTERNAL_CALL_Serializev,
                       BitStream_CUSTOM_INTERNAL_CALL_Serializev)
VEKTU_ENGINE_REGISTRAR(BitStream, INTERNAL_CALL_Serializen,
                       BitStream_CUSTOM_INTERNAL_CALL_Serializen)
VEKTU_ENGINE_REGISTRAR(BitStream, Serialize, BitStream_CUSTOM_Serialize)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_BitStream_get_isReading,
    Register_VektuEngine_BitStream_get_isWriting,
    Register_VektuEngine_BitStream_Serializeb,
    Register_VektuEngine_BitStream_Serializec,
    Register_VektuEngine_BitStream_Serializes,
    Register_VektuEngine_BitStream_Serializei,
    Register_VektuEngine_BitStream_Serializef,
    Register_VektuEngine_BitStream_INTERNAL_CALL_Serializeq,
    Register_VektuEngine_BitStream_INTERNAL_CALL_Serializev,
    Register_VektuEngine_BitStream_INTERNAL_CALL_Serializen,
    Register_VektuEngine_BitStream_Serialize,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

// A registrar left out of kRegistrars is not handed over here, even though its macro line
// compiles.
VEKTU_BINDING_UNIT(kRegistrars);
