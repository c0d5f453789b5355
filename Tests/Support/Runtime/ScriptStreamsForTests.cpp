/*
 * Keeps one process-wide set of bit streams and a single packer, and wraps the packer in a script
 * stream object for each open call. A writer fills the written stream, which outlasts its closing
 * so that a reader or the bit and byte queries can look at it afterwards. Opening replaces the
 * packer, so close one script stream before opening the next.
 */
#include "Tests/Support/Runtime/ScriptStreamsForTests.h"

#include "Runtime/Network/BitStreamPacker.h"
#include "Runtime/Network/ScriptBitStream.h"
#include "Runtime/Scripting/ScriptingArrays.h"

#include <memory>

namespace
{
struct Streams
{
    NetKit::BitStream written;
    NetKit::BitStream reading;
    StateRecord lastState;
    StateRecord newState;
    std::unique_ptr<BitstreamPacker> packer;
    bool delta = false;
};

Streams& SharedStreams()
{
    static Streams streams;
    return streams;
}

MonoObject* OpenWriter(bool delta)
{
    Streams& streams = SharedStreams();
    streams.written.Reset();
    streams.delta = delta;
    // The packer gets a raw pointer into lastState and fills newState, so neither may be changed
    // from outside until the stream is closed.
    if (delta)
        streams.packer = std::make_unique<BitstreamPacker>(
            streams.written, &streams.newState, streams.lastState.data(),
            static_cast<int>(streams.lastState.size()), false);
    else
        streams.packer = std::make_unique<BitstreamPacker>(streams.written, false);
    return CreateScriptBitStream(*streams.packer);
}

MonoObject* OpenReader(const uint8_t* data, uint32_t bits)
{
    Streams& streams = SharedStreams();
    streams.reading.Reset();
    // The reader works on its own copy, so a writer opened later does not disturb these bits.
    streams.reading.WriteBits(data, bits, false);
    streams.delta = false;
    streams.packer = std::make_unique<BitstreamPacker>(streams.reading, true);
    return CreateScriptBitStream(*streams.packer);
}
} // namespace

MonoObject* OpenScriptStreamWriterForTests()
{
    return OpenWriter(false);
}

MonoObject* OpenScriptStreamDeltaWriterForTests()
{
    return OpenWriter(true);
}

MonoObject* OpenScriptStreamReaderForTests()
{
    const NetKit::BitStream& written = SharedStreams().written;
    return OpenReader(written.GetData(), written.GetNumberOfBitsUsed());
}

MonoObject* OpenScriptStreamReaderOfBytesForTests(MonoArray* bytes, int32_t bits)
{
    const uint32_t count =
        bytes == nullptr ? 0 : static_cast<uint32_t>(mono_array_length_safe(bytes));
    const uint32_t all = count * 8;
    // For 3 bytes, all is 24: bits of 10 takes 10, while -1 or 30 takes 24. A null array counts as
    // empty and takes 0.
    const uint32_t taken = bits < 0 || static_cast<uint32_t>(bits) > all ? all : bits;
    return OpenReader(count == 0 ? nullptr : ScriptingArrayElements<uint8_t>(bytes), taken);
}

void CloseScriptStreamForTests(MonoObject* stream)
{
    Streams& streams = SharedStreams();
    DetachScriptBitStream(stream);
    // Swapping makes the state just written the baseline of the next delta writer. Plain writers
    // and readers clear the flag on opening, so closing them leaves the baseline alone.
    if (streams.delta)
        streams.lastState.swap(streams.newState);
}

int32_t ScriptStreamBitsForTests()
{
    return static_cast<int32_t>(SharedStreams().written.GetNumberOfBitsUsed());
}

int32_t ScriptStreamByteForTests(int32_t index)
{
    const NetKit::BitStream& written = SharedStreams().written;
    if (index < 0 || static_cast<uint32_t>(index) >= written.GetNumberOfBytesUsed())
        return -1;
    return written.GetData()[index];
}
