using System;
using System.Runtime.CompilerServices;

namespace VektuEngine
{
    // The twin of a terrain data asset: its heightmap read and written from script. Every block
    // a script hands over is checked against the heightmap before anything is read or written.
    public sealed class TerrainData : Object
    {
        // A new asset of the smallest grid, without layers, details or trees.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern TerrainData();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool HasUser(GameObject user);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void AddUser(GameObject user);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void RemoveUser(GameObject user);

        public extern int heightmapWidth
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern int heightmapHeight
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // The samples a side; setting it makes a new flat grid of the nearest size that fits.
        public extern int heightmapResolution
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // The world size of one cell, with the height range in y.
        public extern Vector3 heightmapScale
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public Vector3 size
        {
            get { Vector3 value; INTERNAL_get_size(out value); return value; }
            set { INTERNAL_set_size(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_size(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_size(ref Vector3 value);

        // The normalized height of the sample.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern float GetHeight(int x, int y);

        // The world height at a normalized place.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern float GetInterpolatedHeight(float x, float y);

        // The samples of the block as [row, column]; a block outside the heightmap raises.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern float[,] GetHeights(int xBase, int yBase, int width, int height);

        // Writes the block [row, column] and stands the trees on the new heights.
        public void SetHeights(int xBase, int yBase, float[,] heights)
        {
            if (heights == null)
                throw new NullReferenceException();
            CheckHeightBlock(xBase, yBase, heights);
            Internal_SetHeights(xBase, yBase, heights.GetLength(1), heights.GetLength(0), heights);
        }

        // As SetHeights, leaving the patches' level-of-detail errors to ComputeDelayedLod and the
        // trees where they stand.
        public void SetHeightsDelayLOD(int xBase, int yBase, float[,] heights)
        {
            if (heights == null)
                throw new NullReferenceException();
            CheckHeightBlock(xBase, yBase, heights);
            Internal_SetHeightsDelayLOD(xBase, yBase, heights.GetLength(1), heights.GetLength(0),
                heights);
        }

        void CheckHeightBlock(int xBase, int yBase, float[,] heights)
        {
            int columns = heights.GetLength(1);
            int rows = heights.GetLength(0);
            int width = heightmapWidth;
            int height = heightmapHeight;
            if (xBase < 0 || yBase < 0 || xBase + columns > width || yBase + rows > height)
                throw new ArgumentException(String.Format(
                    "The block reaches x {0} and y {1}, outside the heightmap of {2} x {3} samples",
                    xBase + columns, yBase + rows, width, height));
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_SetHeights(int xBase, int yBase, int width, int height,
            float[,] heights);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_SetHeightsDelayLOD(int xBase, int yBase, int width, int height,
            float[,] heights);

        // Computes the errors a delayed write left and answers those patches' indices.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern int[] ComputeDelayedLod();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern float GetSteepness(float x, float y);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Vector3 GetInterpolatedNormal(float x, float y);

        // The grid side a resolution of that size makes.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern int GetAdjustedSize(int size);
    }
}
