using System;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Cameras
{
    public class GeometryUtilityTests
    {
        static void AssertPlane(Vector3 normal, float distance, Plane plane, string what)
        {
            Assert.IsTrue((plane.normal - normal).magnitude < 1e-5f && Math.Abs(plane.distance - distance) < 1e-5f,
                          what + ": expected " + normal + " " + distance + " but was " + plane.normal + " " + plane.distance);
        }

        [Test]
        public void TheIdentitysPlanesAreTheFacesOfTheClipCubeFacingIn()
        {
            Plane[] planes = GeometryUtility.CalculateFrustumPlanes(Matrix4x4.identity);
            Assert.AreEqual(6, planes.Length);
            var expected = new[] {
                new Vector3(1, 0, 0), new Vector3(-1, 0, 0), new Vector3(0, 1, 0),
                new Vector3(0, -1, 0), new Vector3(0, 0, 1), new Vector3(0, 0, -1),
            };
            string[] names = { "left", "right", "bottom", "top", "near", "far" };
            for (int i = 0; i < 6; ++i)
                AssertPlane(expected[i], 1, planes[i], names[i]);

            // Rows of other lengths give the same faces with unit normals.
            planes = GeometryUtility.CalculateFrustumPlanes(Matrix4x4.Scale(new Vector3(2, 4, 0.5f)));
            AssertPlane(new Vector3(1, 0, 0), 0.5f, planes[0], "left of a scaled view");
            AssertPlane(new Vector3(0, -1, 0), 0.25f, planes[3], "top of a scaled view");
            AssertPlane(new Vector3(0, 0, -1), 2, planes[5], "far of a scaled view");
        }

        [Test]
        public void BoxesAreTestedAgainstTheCamerasView()
        {
            Assert.IsTrue(CameraProbe.NewLevel(), "no headless GL device");
            Camera camera = new GameObject("Eye", typeof(Camera)).camera;
            camera.fieldOfView = 90;
            camera.nearClipPlane = 1;
            camera.farClipPlane = 100;
            camera.transform.position = new Vector3(0, 0, -10);
            Plane[] planes = GeometryUtility.CalculateFrustumPlanes(camera);
            var cases = new[] {
                new { name = "in front", box = new Bounds(new Vector3(0, 0, 10), Vector3.one), inside = true },
                new { name = "behind the camera", box = new Bounds(new Vector3(0, 0, -20), Vector3.one), inside = false },
                new { name = "across the left plane", box = new Bounds(new Vector3(-10, 0, 0), new Vector3(2, 1, 1)), inside = true },
                new { name = "left of the view", box = new Bounds(new Vector3(-20, 0, 0), Vector3.one), inside = false },
                new { name = "beyond the far plane", box = new Bounds(new Vector3(0, 0, 200), Vector3.one), inside = false },
            };
            foreach (var c in cases)
                Assert.AreEqual(c.inside, GeometryUtility.TestPlanesAABB(planes, c.box), c.name);

            Plane[] sides = { planes[0], planes[1], planes[2] };
            Assert.IsTrue(GeometryUtility.TestPlanesAABB(sides, cases[4].box), "only left, right and bottom are tested");
            Assert.IsFalse(GeometryUtility.TestPlanesAABB(sides, cases[3].box));
            Object.DestroyImmediate(camera.gameObject);
        }

        [Test]
        public void ABoxTouchingAPlaneFromBehindAndAnyBoxAgainstNoPlanesIsInside()
        {
            Plane[] cube = GeometryUtility.CalculateFrustumPlanes(Matrix4x4.identity);
            Assert.IsTrue(GeometryUtility.TestPlanesAABB(cube, new Bounds(new Vector3(-2, 0, 0), new Vector3(2, 2, 2))));
            Assert.IsFalse(GeometryUtility.TestPlanesAABB(cube, new Bounds(new Vector3(-2.01f, 0, 0), new Vector3(2, 2, 2))));
            Bounds far = new Bounds(new Vector3(100, 100, 100), Vector3.one);
            Assert.IsTrue(GeometryUtility.TestPlanesAABB(new Plane[0], far));
            Assert.IsTrue(GeometryUtility.TestPlanesAABB(null, far));
        }

        [Test]
        public void ANullCameraRaisesANullReference()
        {
            Assert.Throws<NullReferenceException>(() => GeometryUtility.CalculateFrustumPlanes((Camera)null));
        }
    }
}
