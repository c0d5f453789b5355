using System.Reflection;

[assembly: AssemblyTitle("Game")]
[assembly: AssemblyDescription("The game's scripts and their networking layer.")]
[assembly: AssemblyVersion("0.0.0.0")]
