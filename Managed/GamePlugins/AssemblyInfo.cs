using System.Reflection;

[assembly: AssemblyTitle("GamePlugins")]
[assembly: AssemblyDescription("The game's camera image effects and their helpers, its touch controls and camera rigs, and its explosions.")]
[assembly: AssemblyVersion("0.0.0.0")]

// The effect tests put a recorder in place of the drawing seam.
[assembly: System.Runtime.CompilerServices.InternalsVisibleTo("Tests.Managed.GamePlugins.ImageEffects")]
// The image effect benchmark checks that an effect's baked lookups match its flat side's.
[assembly: System.Runtime.CompilerServices.InternalsVisibleTo("Bench.Managed.GamePlugins.ImageEffectsScriptBench")]
