using System.Reflection;

[assembly: AssemblyTitle("VektuEngine")]
[assembly: AssemblyDescription("The engine's script API.")]
[assembly: AssemblyVersion("0.0.0.0")]

// The GUI's tests drive the OnGUI frame's internal members directly.
[assembly: System.Runtime.CompilerServices.InternalsVisibleTo("Tests.Managed.VektuEngine.GUI")]
// Their device tests measure layouts and controls with the built default skin and font.
[assembly: System.Runtime.CompilerServices.InternalsVisibleTo("Tests.Managed.VektuEngine.GUIDevice")]
[assembly: System.Runtime.CompilerServices.InternalsVisibleTo("Tests.Managed.VektuEngine.GUITextFields")]
// The layout benchmark records and lays out trees through the layout cache directly.
[assembly: System.Runtime.CompilerServices.InternalsVisibleTo("Bench.Runtime.GUI.GUILayoutScriptBench")]
// The frame benchmark places a toolbar's and a selection grid's cells as they do.
[assembly: System.Runtime.CompilerServices.InternalsVisibleTo("Bench.Runtime.GUI.GUIFrameScriptBench")]
// The animation tests read the records behind curves, events and states.
[assembly: System.Runtime.CompilerServices.InternalsVisibleTo("Tests.Managed.Runtime.Animation")]
// The light tests compare held lights with the enabled ones as the terrain cull does.
[assembly: System.Runtime.CompilerServices.InternalsVisibleTo("Tests.Managed.VektuEngine.Camera")]
// The remote-call tests build players and view IDs the way the network manager hands them out.
[assembly: System.Runtime.CompilerServices.InternalsVisibleTo("Tests.Managed.Runtime.Network")]
