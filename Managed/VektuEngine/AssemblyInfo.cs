using System.Reflection;

[assembly: AssemblyTitle("VektuEngine")]
[assembly: AssemblyDescription("The engine's script API.")]
[assembly: AssemblyVersion("0.0.0.0")]
