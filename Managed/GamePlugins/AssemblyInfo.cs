using System.Reflection;

[assembly: AssemblyTitle("GamePlugins")]
[assembly: AssemblyDescription("The game's camera image effects and their helpers.")]
[assembly: AssemblyVersion("0.0.0.0")]

// The effect tests put a recorder in place of the drawing seam.
[assembly: System.Runtime.CompilerServices.InternalsVisibleTo("Tests.Managed.GamePlugins.ImageEffects")]
