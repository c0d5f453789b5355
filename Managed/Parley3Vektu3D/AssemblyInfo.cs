using System.Reflection;
using System.Runtime.CompilerServices;

[assembly: AssemblyTitle("Parley3Vektu3D")]
[assembly: AssemblyDescription("The Parley realtime client library.")]
[assembly: AssemblyVersion("0.0.0.0")]
// The library's tests, its fuzzer and its peer benchmark reach its seams: they hand a peer a
// transport of their own. The networking layer's tests move what the receive thread queued into
// the channels, to see when the server's events have arrived.
[assembly: InternalsVisibleTo("Tests.Managed.Parley3Vektu3D")]
[assembly: InternalsVisibleTo("Tests.Managed.Game.Parley")]
[assembly: InternalsVisibleTo("ParleyMessageFuzz")]
[assembly: InternalsVisibleTo("ParleyDatagramFuzz")]
[assembly: InternalsVisibleTo("ParleyFrameFuzz")]
[assembly: InternalsVisibleTo("Bench.Managed.Parley3Vektu3D.PeerScriptBench")]
[assembly: InternalsVisibleTo("Bench.Managed.Parley3Vektu3D.EnetPeerScriptBench")]
[assembly: InternalsVisibleTo("Bench.Managed.Parley3Vektu3D.TPeerScriptBench")]
