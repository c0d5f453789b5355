using System.Reflection;
using System.Runtime.CompilerServices;

[assembly: AssemblyTitle("Game")]
[assembly: AssemblyDescription("The game's scripts and their networking layer.")]
[assembly: AssemblyVersion("0.0.0.0")]
// The networking layer's tests and its benchmarks reach its seams: the transport's connect and
// connection, the clock, the handler's frame.
[assembly: InternalsVisibleTo("Tests.Managed.Game.Parley")]
[assembly: InternalsVisibleTo("Tests.Managed.Game.Base")]
[assembly: InternalsVisibleTo("Bench.Managed.Game.ParleyHandlerScriptBench")]
[assembly: InternalsVisibleTo("Bench.Managed.Game.ViewUpdateScriptBench")]
// The remote-call fuzzer dispatches through the facade's peer.
[assembly: InternalsVisibleTo("ParleyMessageFuzz")]
