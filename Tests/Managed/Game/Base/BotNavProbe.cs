using System.Runtime.CompilerServices;

namespace VektuTests.GameBase
{
    // A navigation mesh in place of the level's, for the bots' tests (BotNavProbes.cpp).
    static class BotNavProbe
    {
        // One 10 x 10 tile of four squares at y = 0 from the origin.
        public const int FlatTile = 0;
        // Two squares, x 0-4 and 6-10 by z 0-4, joined by a link from (3.5, 0, 2) to (6.5, 0, 2).
        public const int LinkedSquares = 1;
        // A 20 x 20 tile with a corridor, a room and an island.
        public const int Island = 2;

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void LoadNavMesh(int fixture);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UnloadNavMesh();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StepNavigation(int count);
    }
}
