using System.Reflection;

[assembly: AssemblyTitle("GamePlugins")]
[assembly: AssemblyDescription("The game's camera image effects and their helpers, and its touch controls and camera rigs.")]
[assembly: AssemblyVersion("0.0.0.0")]

// The effect tests put a recorder in place of the drawing seam.
[assembly: System.Runtime.CompilerServices.InternalsVisibleTo("Tests.Managed.GamePlugins.ImageEffects")]
