// The internal calls of StreamProbe.cs: script streams over packers of one shared bit stream,
// opened and closed by the managed tests as the engine does around OnSerializeNetworkView.
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Tests/Support/Runtime/ManagedConsoleCapture.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"
#include "Tests/Support/Runtime/ScriptStreamsForTests.h"

#include <iterator>

namespace
{
// Binds the managed StreamProbe methods to native helpers that open, measure and close script
// streams and capture the console. A macro line yields a Register_ function named after its first
// three arguments, with the fourth as the native target. The array gathers those functions, and
// the binding unit carries them to the managed test host. A new probe therefore needs both a macro
// line and an array entry; without the entry its registrar is not part of the unit.
VEKTU_TEST_PROBE_REGISTRAR(Network, StreamProbe, Writer, OpenScriptStreamWriterForTests)
VEKTU_TEST_PROBE_REGISTRAR(Network, StreamProbe, DeltaWriter, OpenScriptStreamDeltaWriterForTests)
VEKTU_TEST_PROBE_REGISTRAR(Network, StreamProbe, Reader, OpenScriptStreamReaderForTests)
VEKTU_TEST_PROBE_REGISTRAR(Network, StreamProbe, Close, CloseScriptStreamForTests)
VEKTU_TEST_PROBE_REGISTRAR(Network, StreamProbe, Bits, ScriptStreamBitsForTests)
VEKTU_TEST_PROBE_REGISTRAR(Network, StreamProbe, Byte, ScriptStreamByteForTests)
VEKTU_TEST_PROBE_REGISTRAR(Network, StreamProbe, BeginConsole, BeginManagedConsoleCapture)
VEKTU_TEST_PROBE_REGISTRAR(Network, StreamProbe, EndConsole, EndManagedConsoleCapture)
const InternalCallRegistrar kStreamProbesRegistrars[] = {
    Register_VektuTests_Network_StreamProbe_Writer,
    Register_VektuTests_Network_StreamProbe_DeltaWriter,
    Register_VektuTests_Network_StreamProbe_Reader,
    Register_VektuTests_Network_StreamProbe_Close,
    Register_VektuTests_Network_StreamProbe_Bits,
    Register_VektuTests_Network_StreamProbe_Byte,
    Register_VektuTests_Network_StreamProbe_BeginConsole,
    Register_VektuTests_Network_StreamProbe_EndConsole,
};
// The count is computed from the array, so added entries are picked up without a second edit.
const BindingUnit kStreamProbesUnit = {"StreamProbes", kStreamProbesRegistrars,
                                       std::size(kStreamProbesRegistrars)};
// Constructed during static initialization, after the unit and the array above it, which it
// depends on.
const ManagedTestBindingUnit gStreamProbes(kStreamProbesUnit);
} // namespace
