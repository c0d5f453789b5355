using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VektuEngine
{
    // A path over the level's navigation mesh: the engine's record of its polygons, owned from
    // construction to finalisation, and its corners, worked out once and kept until the next
    // calculation.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class NavMeshPath
    {
        internal IntPtr nativePath;
        Vector3[] cachedCorners;

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern NavMeshPath();

        ~NavMeshPath()
        {
            DestroyNavMeshPath();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void DestroyNavMeshPath();

        // The corners from start to end; the same array until the path is calculated again.
        public Vector3[] corners
        {
            get { CalculateCorners(); return cachedCorners; }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern Vector3[] CalculateCornersInternal();

        void CalculateCorners()
        {
            if (cachedCorners == null)
                cachedCorners = CalculateCornersInternal();
        }

        public void ClearCorners()
        {
            cachedCorners = null;
        }

        public extern NavPathStatus status
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }
    }
}
