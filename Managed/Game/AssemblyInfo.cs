using System.Reflection;
using System.Runtime.CompilerServices;

[assembly: AssemblyTitle("Game")]
[assembly: AssemblyDescription("The game's scripts and their networking layer.")]
[assembly: AssemblyVersion("0.0.0.0")]
// The networking layer's tests and its benchmarks reach its seams: the transport's connect and
// connection, the clock, the handler's frame.
[assembly: InternalsVisibleTo("Tests.Managed.Game.Parley")]
[assembly: InternalsVisibleTo("Tests.Managed.Game.Base")]
// The front end's tests and the HUD's benchmark make their matches' views as the base's tests do.
[assembly: InternalsVisibleTo("Tests.Managed.Game.Front")]
[assembly: InternalsVisibleTo("Bench.Managed.Game.HudFrameScriptBench")]
[assembly: InternalsVisibleTo("Bench.Managed.Game.ParleyHandlerScriptBench")]
[assembly: InternalsVisibleTo("Bench.Managed.Game.ViewUpdateScriptBench")]
// The remote-call fuzzer dispatches through the facade's peer.
[assembly: InternalsVisibleTo("ParleyMessageFuzz")]
