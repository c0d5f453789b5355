using System.Runtime.CompilerServices;
using VektuEngine;

namespace VektuTests.Navigation
{
    // A level with a navigation mesh and its frames, for the navigation tests (NavProbes.cpp).
    static class NavProbe
    {
        public const int FlatTile = 0;
        // Two squares, x 0-4 and 6-10 by z 0-4, joined by a link of type 7 at z = 2.
        public const int Gap = 1;
        // 50 x 50 unit squares with two walls between which paths wind.
        public const int WalledGrid = 2;
        // 200 unit squares in a row along x, z 0-1.
        public const int Corridor = 3;

        // The mesh, its settings and the layer table, in place of the level's; Unload drops them.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void LoadLevel(int fixture);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UnloadLevel();
        // Frames of 1/30 s through the navigation manager.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Frames(int count);
        // Binds the link component to the gap's link.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BindLink(OffMeshLink link);
        // The polygons of the path's record.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int PolygonCount(NavMeshPath path);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern long NavigationBytes();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BeginConsole();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string EndConsole();

        public static string ConsoleOf(System.Action action)
        {
            return VektuTesting.ConsoleCapture.Of(action, BeginConsole, EndConsole);
        }
    }
}
