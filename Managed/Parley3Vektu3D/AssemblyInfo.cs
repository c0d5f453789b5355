using System.Reflection;
using System.Runtime.CompilerServices;

[assembly: AssemblyTitle("Parley3Vektu3D")]
[assembly: AssemblyDescription("The Parley realtime client library.")]
[assembly: AssemblyVersion("0.0.0.0")]
// The library's tests reach its seams.
[assembly: InternalsVisibleTo("Tests.Managed.Parley3Vektu3D")]
