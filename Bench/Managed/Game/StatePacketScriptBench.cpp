// 1,000 state packets a pass, written by one character and read by another's copy
// (StatePacketScriptBench.cs), both ways of each pair invoked through the script runtime:
// - BM_StatePacketParley_Shared: Shared.Serialize writing into a ParleyStream and reading its
//   entries back on the copy, with the time stamp, range and plausibility checks of the reader.
// - BM_StatePacketParley_BinaryWriter: the same six fields, clamps and conversions through
//   BinaryWriter and BinaryReader on a reused MemoryStream.
// - BM_StatePacketBitStream_Shared: the same through the engine's script BitStream over a kit bit
//   stream, opened and closed as the engine does around OnSerializeNetworkView.
// - BM_StatePacketBitStream_BinaryWriter: the hand-made way with the words big-endian, as on the
//   engine's wire.

#include "Bench/Support/BenchAssembly.h"
#include "Bench/Support/BenchmarkMain.h"
#include "Bench/Support/GameScriptBench.h"
#include "Bench/Support/StaticScriptCalls.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"
#include "Tests/Support/Runtime/ScriptStreamsForTests.h"

#include <benchmark/benchmark.h>

namespace
{
MonoClass* gBench = nullptr;

// Each benchmark's name and the static method of a pass.
const char* const kWays[][2] = {
    {"BM_StatePacketParley_Shared", "ParleyShared"},
    {"BM_StatePacketParley_BinaryWriter", "ParleyBinaryWriter"},
    {"BM_StatePacketBitStream_Shared", "BitStreamShared"},
    {"BM_StatePacketBitStream_BinaryWriter", "BitStreamBinaryWriter"},
};

bool RegisterGameScripts()
{
    for (const char* name : {"Bs", "Shared"})
    {
        MonoClass* script = GetMonoManager().GetMonoClassWithAssemblyName(name, "", "Game.dll");
        if (script == nullptr)
            return false;
        RegisterRuntimeScriptForTests(script);
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (!WakeGameScriptsForBench(kBenchAssembly))
        return 1;
    RegisterInternalCall("StatePacketBench.Streams::Writer", OpenScriptStreamWriterForTests);
    RegisterInternalCall("StatePacketBench.Streams::Reader", OpenScriptStreamReaderForTests);
    RegisterInternalCall("StatePacketBench.Streams::Close", CloseScriptStreamForTests);
    gBench = BenchAssemblyClass(kBenchAssembly, "StatePacketBench", "PacketBench");
    if (gBench == nullptr || !RegisterGameScripts())
        return 1;
    MonoMethod* makeScene = mono_class_get_method_from_name(gBench, "MakeScene", 0);
    if (makeScene == nullptr || !CallStaticWithoutArguments(makeScene) ||
        StaticIntegerProperty(gBench, "get_Agreement") != 2)
        return 1;
    for (const auto& [name, way] : kWays)
        benchmark::RegisterBenchmark(name, [way](benchmark::State& state)
                                     { RunStaticCalls(state, gBench, way); });
    return RunBenchmarks(argc, argv) ? 0 : 1;
}
