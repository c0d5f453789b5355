using System;
using System.Runtime.InteropServices;
using VektuEngine;
using VektuTesting;

namespace VektuTests.Navigation
{
    public class NavMeshTests
    {
        const int AllLayers = -1;

        [Test]
        public void TheValueTypesHaveTheEnginesLayouts()
        {
            Assert.AreEqual(36, Marshal.SizeOf(typeof(NavMeshHit)));
            string[] hitFields = { "m_Position", "m_Normal", "m_Distance", "m_Mask", "m_Hit" };
            int[] hitOffsets = { 0, 12, 24, 28, 32 };
            for (int i = 0; i < hitFields.Length; ++i)
                Assert.AreEqual(hitOffsets[i], (int)Marshal.OffsetOf(typeof(NavMeshHit), hitFields[i]), hitFields[i]);
            Assert.AreEqual(40, Marshal.SizeOf(typeof(OffMeshLinkData)));
            string[] linkFields = { "m_Valid", "m_Activated", "m_InstanceID", "m_LinkType", "m_StartPos", "m_EndPos" };
            int[] linkOffsets = { 0, 4, 8, 12, 16, 28 };
            for (int i = 0; i < linkFields.Length; ++i)
                Assert.AreEqual(linkOffsets[i], (int)Marshal.OffsetOf(typeof(OffMeshLinkData), linkFields[i]), linkFields[i]);
            Assert.AreEqual(IntPtr.Size, (int)Marshal.OffsetOf(typeof(NavMeshPath), "cachedCorners"));
        }

        [Test]
        public void HitPropertiesWriteTheirFields()
        {
            var hit = new NavMeshHit();
            hit.hit = true;
            hit.mask = 5;
            hit.distance = 2.5f;
            hit.position = new Vector3(1, 2, 3);
            Assert.IsTrue(hit.hit);
            Assert.AreEqual(1, Marshal.ReadInt32(Box(hit), 32), "true is stored as 1");
            hit.hit = false;
            Assert.AreEqual(0, Marshal.ReadInt32(Box(hit), 32));
            Assert.AreEqual(5, hit.mask);
            Assert.AreEqual(2.5f, hit.distance);
            Assert.AreEqual(new Vector3(1, 2, 3), hit.position);
        }

        static IntPtr Box(NavMeshHit hit)
        {
            IntPtr block = Marshal.AllocHGlobal(Marshal.SizeOf(typeof(NavMeshHit)));
            Marshal.StructureToPtr(hit, block, false);
            return block;
        }

        [Test]
        public void WithoutAMeshEveryQueryMisses()
        {
            NavProbe.UnloadLevel();
            NavMeshHit hit;
            Assert.IsFalse(NavMesh.SamplePosition(new Vector3(1, 0, 1), out hit, 5, AllLayers));
            Assert.IsFalse(hit.hit);
            Assert.AreEqual(float.PositiveInfinity, hit.distance);
            Assert.AreEqual(new Vector3(float.PositiveInfinity, float.PositiveInfinity, float.PositiveInfinity), hit.position);

            Assert.IsFalse(NavMesh.Raycast(new Vector3(1, 0, 1), new Vector3(4, 0, 5), out hit, AllLayers));
            Assert.IsFalse(hit.hit);
            Assert.AreEqual(new Vector3(4, 0, 5), hit.position);
            Assert.AreEqual(5.0f, hit.distance);
            Assert.AreEqual(Vector3.zero, hit.normal);

            Assert.IsFalse(NavMesh.FindClosestEdge(new Vector3(1, 0, 1), out hit, AllLayers));
            Assert.AreEqual(float.PositiveInfinity, hit.distance);
            Assert.AreEqual(float.PositiveInfinity, hit.position.x);

            var path = new NavMeshPath();
            Assert.IsFalse(NavMesh.CalculatePath(new Vector3(1, 0, 1), new Vector3(8, 0, 8), AllLayers, path));
            Assert.AreEqual(NavPathStatus.Invalid, path.status);
            Assert.AreEqual(0, path.corners.Length);
        }

        [Test]
        public void QueriesOnTheLevelsMesh()
        {
            NavProbe.LoadLevel(NavProbe.FlatTile);
            try
            {
                NavMeshHit hit;
                Assert.IsTrue(NavMesh.SamplePosition(new Vector3(2, 0.5f, 3), out hit, 1, AllLayers));
                Assert.IsTrue(hit.hit);
                Assert.AreEqual(new Vector3(2, 0, 3), hit.position);
                Assert.AreEqual(0.5f, hit.distance);
                Assert.AreEqual(1, hit.mask);
                Assert.IsFalse(NavMesh.SamplePosition(new Vector3(2, 0.5f, 3), out hit, 1, 2), "outside the mask");

                Assert.IsTrue(NavMesh.Raycast(new Vector3(5, 0, 5), new Vector3(15, 0, 5), out hit, AllLayers));
                Assert.AreEqual(10.0f, hit.position.x, "stopped at the edge");

                Assert.IsTrue(NavMesh.FindClosestEdge(new Vector3(9, 0, 5), out hit, AllLayers));
                Assert.AreEqual(1.0f, hit.distance);

                var path = new NavMeshPath();
                Assert.IsTrue(NavMesh.CalculatePath(new Vector3(1, 0, 1), new Vector3(8, 0, 8), AllLayers, path));
                Assert.AreEqual(NavPathStatus.Complete, path.status);
                Assert.AreEqual(new Vector3(8, 0, 8), path.corners[path.corners.Length - 1]);
            }
            finally
            {
                NavProbe.UnloadLevel();
            }
        }

        [Test]
        public void PointsAndDistancesThatAreNotNumbersMiss()
        {
            NavProbe.LoadLevel(NavProbe.FlatTile);
            try
            {
                var bad = new Vector3(float.NaN, 0, 1);
                NavMeshHit hit;
                Assert.IsFalse(NavMesh.SamplePosition(bad, out hit, 1, AllLayers));
                Assert.IsFalse(NavMesh.SamplePosition(new Vector3(1, 0, 1), out hit, float.NaN, AllLayers));
                Assert.AreEqual(float.PositiveInfinity, hit.distance);
                Assert.IsFalse(NavMesh.Raycast(new Vector3(1, 0, 1), bad, out hit, AllLayers));
                Assert.IsFalse(NavMesh.FindClosestEdge(bad, out hit, AllLayers));
                var path = new NavMeshPath();
                Assert.IsFalse(NavMesh.CalculatePath(bad, new Vector3(8, 0, 8), AllLayers, path));
                Assert.AreEqual(NavPathStatus.Invalid, path.status);
            }
            finally
            {
                NavProbe.UnloadLevel();
            }
        }

        [Test]
        public void LayerCostsAndNames()
        {
            NavProbe.LoadLevel(NavProbe.FlatTile);
            try
            {
                Assert.AreEqual(2, NavMesh.GetNavMeshLayerFromName("Jump"));
                Assert.AreEqual(-1, NavMesh.GetNavMeshLayerFromName("jump"));
                Assert.AreEqual(0, NavMesh.GetNavMeshLayerFromName("Default"));
                NavMesh.SetLayerCost(6, 3.5f);
                Assert.AreEqual(3.5f, NavMesh.GetLayerCost(6));
                string console = NavProbe.ConsoleOf(() => Assert.AreEqual(0.0f, NavMesh.GetLayerCost(-1)));
                Assert.IsTrue(console.Contains("Index out of bounds"), console);
                NavMesh.SetLayerCost(6, 1);
            }
            finally
            {
                NavProbe.UnloadLevel();
            }
        }
    }
}
