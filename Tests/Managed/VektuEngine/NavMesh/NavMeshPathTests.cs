using System;
using VektuEngine;
using VektuTesting;

namespace VektuTests.Navigation
{
    public class NavMeshPathTests
    {
        const int AllLayers = -1;

        [Test]
        public void ANewPathIsInvalidAndHasNoCorners()
        {
            var path = new NavMeshPath();
            Assert.AreEqual(NavPathStatus.Invalid, path.status);
            Assert.AreEqual(0, path.corners.Length);
        }

        [Test]
        public void CornersAreKeptUntilTheNextCalculation()
        {
            NavProbe.LoadLevel(NavProbe.FlatTile);
            try
            {
                var path = new NavMeshPath();
                Assert.IsTrue(NavMesh.CalculatePath(new Vector3(1, 0, 1), new Vector3(8, 0, 8), AllLayers, path));
                Vector3[] first = path.corners;
                Assert.IsTrue(ReferenceEquals(first, path.corners), "read twice, the same array");
                Assert.AreEqual(new Vector3(1, 0, 1), first[0]);

                Assert.IsTrue(NavMesh.CalculatePath(new Vector3(1, 0, 1), new Vector3(8, 0, 2), AllLayers, path));
                Vector3[] second = path.corners;
                Assert.IsFalse(ReferenceEquals(first, second), "fresh after a calculation");
                Assert.AreEqual(new Vector3(8, 0, 2), second[second.Length - 1]);

                path.ClearCorners();
                Assert.IsFalse(ReferenceEquals(second, path.corners));
            }
            finally
            {
                NavProbe.UnloadLevel();
            }
        }

        [Test]
        public void LongPathsHaveAllTheirCorners()
        {
            NavProbe.LoadLevel(NavProbe.Corridor);
            try
            {
                // 163 polygons still fit the corner buffer on the stack; longer paths borrow one.
                foreach (int squares in new[] { 2, 163, 164, 200 })
                {
                    var path = new NavMeshPath();
                    var end = new Vector3(squares - 0.5f, 0, 0.5f);
                    Assert.IsTrue(NavMesh.CalculatePath(new Vector3(0.5f, 0, 0.5f), end, AllLayers, path));
                    Assert.AreEqual(NavPathStatus.Complete, path.status);
                    Assert.AreEqual(squares, NavProbe.PolygonCount(path));
                    Vector3[] corners = path.corners;
                    Assert.AreEqual(2, corners.Length, squares.ToString());
                    Assert.AreEqual(new Vector3(0.5f, 0, 0.5f), corners[0]);
                    Assert.AreEqual(end, corners[1]);
                }
            }
            finally
            {
                NavProbe.UnloadLevel();
            }
        }

        [Test]
        public void CollectedPathsFreeTheirRecords()
        {
            long before = NavProbe.NavigationBytes();
            MakePaths(4000);
            long held = NavProbe.NavigationBytes();
            Assert.IsTrue(held - before > 4000 * 1000, "records held: " + (held - before));
            GC.Collect();
            GC.WaitForPendingFinalizers();
            GC.Collect();
            GC.WaitForPendingFinalizers();
            long after = NavProbe.NavigationBytes();
            Assert.IsTrue(after - before < 400 * 1000, "records left: " + (after - before));
        }

        static void MakePaths(int count)
        {
            var paths = new NavMeshPath[count];
            for (int i = 0; i < count; ++i)
                paths[i] = new NavMeshPath();
            GC.KeepAlive(paths);
        }
    }
}
