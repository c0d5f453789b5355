using VektuEngine;
using VektuTesting;

namespace VektuTests.ScriptMath
{
    // The critically damped spring of Mathf, Vector3 and the angle form.
    public static class SmoothDampTests
    {
        [Test]
        public static void OneStepFollowsTheSpring()
        {
            float velocity = 0f;
            float output = Mathf.SmoothDamp(0f, 10f, ref velocity, 1f, float.PositiveInfinity, 0.1f);
            MathAssert.Near(0.1726334f, output, 2e-6f);
            MathAssert.Near(3.2757888f, velocity, 2e-6f);

            Vector3 vectorVelocity = Vector3.zero;
            Vector3 vectorOutput = Vector3.SmoothDamp(Vector3.zero, new Vector3(10f, 0f, 0f), ref vectorVelocity, 1f,
                                                      float.PositiveInfinity, 0.1f);
            // The vector form stores its intermediate vectors, so it rounds at other points.
            MathAssert.Near(new Vector3(output, 0f, 0f), vectorOutput, 1e-6f, "the vector form on one axis");
            MathAssert.Near(new Vector3(velocity, 0f, 0f), vectorVelocity, 1e-5f);
        }

        [Test]
        public static void AStepPastTheTargetStopsExactlyOnIt()
        {
            float velocity = 100f;
            Assert.AreEqual(10f, Mathf.SmoothDamp(9.99f, 10f, ref velocity, 1f, float.PositiveInfinity, 1f));
            Assert.AreEqual(0f, velocity);

            Vector3 vectorVelocity = new Vector3(100f, 0f, 0f);
            Vector3 target = new Vector3(10f, 0f, 0f);
            MathAssert.Exactly(target, Vector3.SmoothDamp(new Vector3(9.99f, 0f, 0f), target, ref vectorVelocity, 1f,
                                                           float.PositiveInfinity, 1f));
            MathAssert.Exactly(Vector3.zero, vectorVelocity);
        }

        // A paused game calls with no time passed: nothing moves and the velocity survives, also
        // when the value already sits on its target (where 0/0 would make the velocity NaN).
        [Test]
        public static void ZeroDeltaTimeKeepsValueAndVelocity()
        {
            var cases = new[] { new { current = 5f, target = 5f }, new { current = 0f, target = 10f },
                                new { current = 10f, target = 0f } };
            foreach (var c in cases)
            {
                float velocity = 3f;
                Assert.AreEqual(c.current, Mathf.SmoothDamp(c.current, c.target, ref velocity, 0.3f, 50f, 0f),
                                c.current + " toward " + c.target);
                Assert.AreEqual(3f, velocity, c.current + " toward " + c.target);

                Vector3 vectorVelocity = new Vector3(3f, 0f, 0f);
                Vector3 current = new Vector3(c.current, 0f, 0f);
                MathAssert.Exactly(current, Vector3.SmoothDamp(current, new Vector3(c.target, 0f, 0f),
                                                               ref vectorVelocity, 0.3f, 50f, 0f));
                MathAssert.Exactly(new Vector3(3f, 0f, 0f), vectorVelocity);
            }
            float angleVelocity = -2f;
            Assert.AreEqual(90f, Mathf.SmoothDampAngle(90f, 450f, ref angleVelocity, 0.3f, 50f, 0f));
            Assert.AreEqual(-2f, angleVelocity);
        }

        [Test]
        public static void MaximumSpeedLimitsTheChange()
        {
            float velocity = 0f;
            float output = Mathf.SmoothDamp(0f, 100f, ref velocity, 1f, 1f, 0.1f);
            MathAssert.Near(0.01726334f, output, 2e-7f, "the spring toward a target 1 away");

            Vector3 vectorVelocity = Vector3.zero;
            Vector3 vectorOutput = Vector3.SmoothDamp(Vector3.zero, new Vector3(30f, 40f, 0f), ref vectorVelocity, 1f,
                                                      1f, 0.1f);
            MathAssert.Near(new Vector3(0.6f, 0.8f, 0f) * 0.01726334f, vectorOutput, 2e-7f, "the length is limited");
        }

        [Test]
        public static void ZeroSmoothTimeActsAsTheSmallestSmoothTime()
        {
            float v1 = 1f, v2 = 1f;
            Assert.AreEqual(Mathf.SmoothDamp(0f, 1f, ref v1, 0.0001f, 10f, 0.00001f),
                            Mathf.SmoothDamp(0f, 1f, ref v2, 0f, 10f, 0.00001f));
            Assert.AreEqual(v1, v2);

            Vector3 w1 = Vector3.one, w2 = Vector3.one;
            MathAssert.Exactly(Vector3.SmoothDamp(Vector3.zero, Vector3.one, ref w1, 0.0001f, 10f, 0.00001f),
                               Vector3.SmoothDamp(Vector3.zero, Vector3.one, ref w2, -3f, 10f, 0.00001f));
            MathAssert.Exactly(w1, w2);
        }

        [Test]
        public static void AngleFormTakesTheShorterWayRound()
        {
            float v1 = 0f, v2 = 0f;
            Assert.AreEqual(Mathf.SmoothDamp(350f, 370f, ref v1, 1f, 1000f, 0.1f),
                            Mathf.SmoothDampAngle(350f, 10f, ref v2, 1f, 1000f, 0.1f));
            Assert.AreEqual(v1, v2);
            Assert.IsTrue(v2 > 0f);
        }

        [Test]
        public static void ShortOverloadsUseTheFrameDeltaTime()
        {
            float deltaTime = Time.deltaTime;
            float v1 = 2f, v2 = 2f, v3 = 2f, v4 = 2f;
            Assert.AreEqual(Mathf.SmoothDamp(1f, 4f, ref v1, 0.5f, float.PositiveInfinity, deltaTime),
                            Mathf.SmoothDamp(1f, 4f, ref v2, 0.5f));
            Assert.AreEqual(Mathf.SmoothDamp(1f, 4f, ref v3, 0.5f, 3f, deltaTime), Mathf.SmoothDamp(1f, 4f, ref v4, 0.5f, 3f));
            Assert.AreEqual(v1, v2);
            Assert.AreEqual(v3, v4);

            float a1 = 2f, a2 = 2f;
            Assert.AreEqual(Mathf.SmoothDampAngle(1f, 400f, ref a1, 0.5f, float.PositiveInfinity, deltaTime),
                            Mathf.SmoothDampAngle(1f, 400f, ref a2, 0.5f));
            Assert.AreEqual(a1, a2);

            Vector3 w1 = Vector3.one, w2 = Vector3.one;
            MathAssert.Exactly(Vector3.SmoothDamp(Vector3.zero, Vector3.up, ref w1, 0.5f, float.PositiveInfinity, deltaTime),
                               Vector3.SmoothDamp(Vector3.zero, Vector3.up, ref w2, 0.5f));
            MathAssert.Exactly(w1, w2);
        }
    }
}
