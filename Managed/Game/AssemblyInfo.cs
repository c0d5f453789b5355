using System.Reflection;
using System.Runtime.CompilerServices;

[assembly: AssemblyTitle("Game")]
[assembly: AssemblyDescription("The game's scripts and their networking layer.")]
[assembly: AssemblyVersion("0.0.0.0")]
// The networking layer's tests reach its seams: the transport's connect, the clock.
[assembly: InternalsVisibleTo("Tests.Managed.Game.Parley")]
