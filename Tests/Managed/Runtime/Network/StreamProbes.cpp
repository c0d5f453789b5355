// The internal calls of StreamProbe.cs: script streams over packers of one shared bit stream,
// opened and closed by the managed tests as the engine does around OnSerializeNetworkView.
#include "Runtime/Network/BitStreamPacker.h"
#include "Runtime/Network/ScriptBitStream.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Tests/Support/Runtime/ManagedConsoleCapture.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"

#include <iterator>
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

Streams& Shared()
{
    static Streams streams;
    return streams;
}

MonoObject* Open(bool delta)
{
    Streams& streams = Shared();
    streams.written.Reset();
    streams.delta = delta;
    if (delta)
        streams.packer = std::make_unique<BitstreamPacker>(
            streams.written, &streams.newState, streams.lastState.data(),
            static_cast<int>(streams.lastState.size()), false);
    else
        streams.packer = std::make_unique<BitstreamPacker>(streams.written, false);
    return CreateScriptBitStream(*streams.packer);
}

MonoObject* Writer()
{
    return Open(false);
}

MonoObject* DeltaWriter()
{
    return Open(true);
}

MonoObject* Reader()
{
    Streams& streams = Shared();
    streams.reading.Reset();
    streams.reading.WriteBits(streams.written.GetData(), streams.written.GetNumberOfBitsUsed(),
                              false);
    streams.delta = false;
    streams.packer = std::make_unique<BitstreamPacker>(streams.reading, true);
    return CreateScriptBitStream(*streams.packer);
}

void Close(MonoObject* stream)
{
    Streams& streams = Shared();
    DetachScriptBitStream(stream);
    if (streams.delta)
        streams.lastState.swap(streams.newState);
}

int32_t Bits()
{
    return static_cast<int32_t>(Shared().written.GetNumberOfBitsUsed());
}

int32_t Byte(int32_t index)
{
    const NetKit::BitStream& written = Shared().written;
    if (index < 0 || static_cast<uint32_t>(index) >= written.GetNumberOfBytesUsed())
        return -1;
    return written.GetData()[index];
}

VEKTU_TEST_PROBE_REGISTRAR(Network, StreamProbe, Writer, Writer)
VEKTU_TEST_PROBE_REGISTRAR(Network, StreamProbe, DeltaWriter, DeltaWriter)
VEKTU_TEST_PROBE_REGISTRAR(Network, StreamProbe, Reader, Reader)
VEKTU_TEST_PROBE_REGISTRAR(Network, StreamProbe, Close, Close)
VEKTU_TEST_PROBE_REGISTRAR(Network, StreamProbe, Bits, Bits)
VEKTU_TEST_PROBE_REGISTRAR(Network, StreamProbe, Byte, Byte)
VEKTU_TEST_PROBE_REGISTRAR(Network, StreamProbe, BeginConsole, BeginManagedConsoleCapture)
VEKTU_TEST_PROBE_REGISTRAR(Network, StreamProbe, EndConsole, EndManagedConsoleCapture)
const InternalCallRegistrar kRegistrars[] = {
    Register_VektuTests_Network_StreamProbe_Writer,
    Register_VektuTests_Network_StreamProbe_DeltaWriter,
    Register_VektuTests_Network_StreamProbe_Reader,
    Register_VektuTests_Network_StreamProbe_Close,
    Register_VektuTests_Network_StreamProbe_Bits,
    Register_VektuTests_Network_StreamProbe_Byte,
    Register_VektuTests_Network_StreamProbe_BeginConsole,
    Register_VektuTests_Network_StreamProbe_EndConsole,
};
const BindingUnit kUnit = {"StreamProbes", kRegistrars, std::size(kRegistrars)};
const ManagedTestBindingUnit gProbes(kUnit);
} // namespace
