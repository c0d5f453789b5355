#pragma once

#include "Runtime/Mono/MonoIncludes.h"

#include <cstdint>

// Script streams over packers of one shared bit stream, for probes that open and close them as
// the engine does around OnSerializeNetworkView. A reader reads what the last writer wrote; a
// delta writer compares with what the last delta writer wrote. Main thread only.
MonoObject* OpenScriptStreamWriterForTests();
MonoObject* OpenScriptStreamDeltaWriterForTests();
MonoObject* OpenScriptStreamReaderForTests();
// A reader of these bytes instead, the last one's first `bits` bits only (all when `bits` is
// negative or beyond the bytes): truncated and mutated packets for fuzzers.
MonoObject* OpenScriptStreamReaderOfBytesForTests(MonoArray* bytes, int32_t bits);
// Ends the stream's callback: the stream is dead afterwards.
void CloseScriptStreamForTests(MonoObject* stream);
// The last writer's bits, and its byte at `index` (-1 beyond them).
int32_t ScriptStreamBitsForTests();
int32_t ScriptStreamByteForTests(int32_t index);
