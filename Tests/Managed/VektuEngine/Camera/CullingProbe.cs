using System.Runtime.CompilerServices;
using VektuEngine;

namespace VektuTests.Cameras
{
    // What scripts cannot set or read of a level's culling data (CullingProbes.cpp).
    static class CullingProbe
    {
        // The current scene gets occlusion data of two rooms whose one gate is the portal's, and
        // places its nodes as the level's first camera does.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void GiveSceneAGate(OcclusionPortal portal);
        // 1 open, 0 shut, -1 when the scene keeps no gate states.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GateState(int gate);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int PortalIndexOf(OcclusionPortal portal);
        // The group's entry of the level-of-detail manager: its world reference point and the
        // distance out to which its first level is drawn; false without an entry.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool LODEntry(LODGroup group, out Vector3 worldReferencePoint, out float firstDistance);
    }
}
