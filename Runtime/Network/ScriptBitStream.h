#pragma once

#include "Runtime/Mono/MonoIncludes.h"

class BitstreamPacker;

// The script BitStream handed to OnSerializeNetworkView: a managed object whose one field is the
// address of the packer of the current send or receive pass. The pass clears it as soon as the
// callback returns, so a stream a script keeps is dead from then on.

// Null when the script runtime has no BitStream class.
MonoObject* CreateScriptBitStream(BitstreamPacker& packer);
void DetachScriptBitStream(MonoObject* stream);
// The packer of a live stream; null for a null or dead one.
BitstreamPacker* GetScriptBitStreamPacker(MonoObject* stream);
