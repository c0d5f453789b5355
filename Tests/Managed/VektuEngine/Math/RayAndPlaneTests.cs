using VektuEngine;
using VektuTesting;

namespace VektuTests.ScriptMath
{
    public static class RayAndPlaneTests
    {
        static Vector3 V(float x, float y, float z) { return new Vector3(x, y, z); }

        [Test]
        public static void RayDirectionIsAlwaysNormalised()
        {
            var ray = new Ray(V(1f, 2f, 3f), V(0f, 0f, 5f));
            MathAssert.Exactly(V(1f, 2f, 3f), ray.origin);
            MathAssert.Exactly(Vector3.forward, ray.direction);
            MathAssert.Exactly(V(1f, 2f, 5f), ray.GetPoint(2f));
            ray.direction = V(-3f, 0f, 0f);
            MathAssert.Exactly(Vector3.left, ray.direction);
            ray.origin = Vector3.zero;
            MathAssert.Exactly(Vector3.zero, ray.origin);

            var still = new Ray(V(1f, 1f, 1f), Vector3.zero);
            MathAssert.Exactly(Vector3.zero, still.direction);
            MathAssert.Exactly(V(1f, 1f, 1f), still.GetPoint(100f));

            Assert.AreEqual("Origin: (1.0, 2.0, 3.0), Dir: (0.0, 0.0, 1.0)", new Ray(V(1f, 2f, 3f), Vector3.forward).ToString());
            Assert.AreEqual("Origin: (1.00, 2.00, 3.00), Dir: (0.00, 0.00, 1.00)",
                            new Ray(V(1f, 2f, 3f), Vector3.forward).ToString("F2"));
        }

        [Test]
        public static void PlaneConstruction()
        {
            var scaled = new Plane(V(0f, 2f, 0f), V(0f, 1f, 0f));
            MathAssert.Exactly(Vector3.up, scaled.normal);
            Assert.AreEqual(-2f, scaled.distance, "the normal's length enters the distance");
            Assert.AreEqual(-1f, new Plane(Vector3.up, V(0f, 1f, 0f)).distance);

            var byDistance = new Plane(V(0f, 0f, -4f), 3f);
            MathAssert.Exactly(Vector3.back, byDistance.normal);
            Assert.AreEqual(3f, byDistance.distance);

            var byPoints = new Plane(V(0f, 1f, 0f), V(0f, 1f, 1f), V(1f, 1f, 0f));
            MathAssert.Exactly(Vector3.up, byPoints.normal);
            Assert.AreEqual(-1f, byPoints.distance);

            var set = new Plane();
            set.SetNormalAndPosition(V(0f, 2f, 0f), V(0f, 1f, 0f));
            MathAssert.Exactly(Vector3.up, set.normal);
            Assert.AreEqual(-2f, set.distance);
            set.Set3Points(V(0f, 1f, 0f), V(1f, 1f, 0f), V(0f, 1f, 1f));
            MathAssert.Exactly(Vector3.down, set.normal, "the winding decides the side");
            Assert.AreEqual(1f, set.distance);

            set.normal = V(0f, 3f, 0f);
            set.distance = 5f;
            MathAssert.Exactly(V(0f, 3f, 0f), set.normal, "the property does not normalise");
            Assert.AreEqual(5f, set.distance);
        }

        [Test]
        public static void SidesAndDistances()
        {
            var plane = new Plane(Vector3.up, -1f); // y = 1
            Assert.AreEqual(2f, plane.GetDistanceToPoint(V(5f, 3f, 5f)));
            Assert.AreEqual(-1f, plane.GetDistanceToPoint(Vector3.zero));
            Assert.IsTrue(plane.GetSide(V(0f, 2f, 0f)));
            Assert.IsFalse(plane.GetSide(V(0f, 1f, 0f)), "on the plane");
            Assert.IsFalse(plane.GetSide(Vector3.zero));

            Assert.IsTrue(plane.SameSide(V(0f, 2f, 0f), V(0f, 3f, 0f)));
            Assert.IsTrue(plane.SameSide(V(0f, 0f, 0f), V(0f, -3f, 0f)));
            Assert.IsFalse(plane.SameSide(V(0f, 0f, 0f), V(0f, 2f, 0f)));
            Assert.IsFalse(plane.SameSide(V(0f, 1f, 0f), V(0f, 2f, 0f)), "on the plane is on neither side");
            Assert.IsFalse(plane.SameSide(V(0f, 1f, 0f), V(0f, 1f, 0f)));
        }

        [Test]
        public static void Raycast()
        {
            var plane = new Plane(Vector3.up, -1f);
            float enter;
            Assert.IsTrue(plane.Raycast(new Ray(Vector3.zero, V(0f, 2f, 0f)), out enter));
            Assert.AreEqual(1f, enter);

            enter = 9f;
            Assert.IsFalse(plane.Raycast(new Ray(V(0f, 1f, 0f), Vector3.up), out enter), "starting on the plane");
            Assert.AreEqual(0f, enter);

            Assert.IsFalse(plane.Raycast(new Ray(Vector3.zero, Vector3.down), out enter), "behind the origin");
            Assert.AreEqual(-1f, enter, "still written");

            enter = 9f;
            Assert.IsFalse(plane.Raycast(new Ray(Vector3.zero, Vector3.right), out enter), "parallel");
            Assert.AreEqual(0f, enter);
        }
    }
}
