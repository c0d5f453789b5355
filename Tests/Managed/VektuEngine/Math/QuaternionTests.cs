using System;
using VektuEngine;
using VektuTesting;

namespace VektuTests.ScriptMath
{
    public static class QuaternionTests
    {
        static Vector3 V(float x, float y, float z) { return new Vector3(x, y, z); }
        static Quaternion Q(float x, float y, float z, float w) { return new Quaternion(x, y, z, w); }

        const float Half = 0.70710677f; // sin and cos of 45 degrees

        [Test]
        public static void DefaultIsNotTheIdentity()
        {
            MathAssert.Exactly(Q(0f, 0f, 0f, 0f), new Quaternion());
            MathAssert.Exactly(Q(0f, 0f, 0f, 1f), Quaternion.identity);
            Assert.IsFalse(new Quaternion() == Quaternion.identity);
            var p = V(1.5f, -2f, 3f);
            MathAssert.Exactly(p, Quaternion.identity * p);
            MathAssert.Exactly(p, new Quaternion() * p, "the 1 terms of the matrix remain");
        }

        [Test]
        public static void IndexerCoversXYZW()
        {
            var q = Q(1f, 2f, 3f, 4f);
            Assert.AreEqual(4f, q[3]);
            q[0] = -1f;
            MathAssert.Exactly(Q(-1f, 2f, 3f, 4f), q);
            foreach (int index in new[] { 4, -1 })
            {
                var read = Assert.Throws<IndexOutOfRangeException>(() => { float unused = q[index]; });
                var write = Assert.Throws<IndexOutOfRangeException>(() => { q[index] = 0f; });
                Assert.AreEqual(read.Message, write.Message);
                Assert.AreNotEqual(read.Message, Assert.Throws<IndexOutOfRangeException>(() => { float u = Vector3.zero[3]; }).Message);
            }
            MathAssert.Exactly(Q(-1f, 2f, 3f, 4f), q);
        }

        // Products of the quarter turns about the axes; a * b applies b first.
        [Test]
        public static void ProductsComposeRotations()
        {
            var aboutX = Q(Half, 0f, 0f, Half);
            var aboutY = Q(0f, Half, 0f, Half);
            var aboutZ = Q(0f, 0f, Half, Half);
            var cases = new[] {
                new { a = aboutY, b = aboutX, expected = Q(0.5f, 0.5f, -0.5f, 0.5f) },
                new { a = aboutX, b = aboutY, expected = Q(0.5f, 0.5f, 0.5f, 0.5f) },
                new { a = aboutZ, b = aboutZ, expected = Q(0f, 0f, 1f, 0f) },
                new { a = Quaternion.identity, b = aboutY, expected = aboutY },
                new { a = Q(1f, 2f, 3f, 4f), b = Q(5f, 6f, 7f, 8f), expected = Q(24f, 48f, 48f, -6f) },
            };
            foreach (var c in cases)
                MathAssert.Near(c.expected, c.a * c.b, 1e-6f, c.a + " * " + c.b);

            MathAssert.Near(Vector3.right, aboutY * (aboutX * Vector3.up), 1e-6f, "x first, then y");
            MathAssert.Near(aboutY * (aboutX * Vector3.up), (aboutY * aboutX) * Vector3.up, 1e-6f);
        }

        [Test]
        public static void RotatingAPoint()
        {
            MathAssert.Near(Vector3.right, Quaternion.AngleAxis(90f, Vector3.up) * Vector3.forward, 1e-6f);
            MathAssert.Near(Vector3.up, Quaternion.AngleAxis(90f, Vector3.right) * Vector3.back, 1e-6f);
            MathAssert.Exactly(Vector3.right, Q(0f, 0f, 0f, 2f) * Vector3.right, "every product with w meets a zero");
            MathAssert.Near(V(-3f, 0f, 0f), Q(0f, 1.41421354f, 0f, 0f) * Vector3.right, 1e-5f, "a length of sqrt 2 scales");
        }

        [Test]
        public static void EqualityComparesTheSignedDotProduct()
        {
            var q = Quaternion.AngleAxis(30f, Vector3.up);
            var negated = Q(-q.x, -q.y, -q.z, -q.w);
            Assert.IsTrue(q == Quaternion.AngleAxis(30.01f, Vector3.up));
            Assert.IsFalse(((object)q).Equals(Quaternion.AngleAxis(30.01f, Vector3.up)));
            Assert.IsFalse(q == negated, "the same rotation, yet unequal");
            Assert.IsTrue(q != negated);
            Assert.IsFalse(Quaternion.identity == Q(0f, 0f, 0f, -1f));
            Assert.AreEqual(0f, Quaternion.Angle(Quaternion.identity, Q(0f, 0f, 0f, -1f)));

            var nan = Q(float.NaN, 0f, 0f, 1f);
            Assert.IsFalse(nan == Quaternion.identity);
            Assert.IsFalse(nan != Quaternion.identity);
            Assert.IsTrue(((object)nan).Equals(Q(float.NaN, 0f, 0f, 1f)));
            Assert.IsFalse(Quaternion.identity.Equals(new Vector4(0f, 0f, 0f, 1f)));
        }

        [Test]
        public static void HashIsThatOfVector4()
        {
            Assert.AreEqual(532676608, Quaternion.identity.GetHashCode());
            Assert.AreEqual(new Vector4(1f, -2f, 3f, -4f).GetHashCode(), Q(1f, -2f, 3f, -4f).GetHashCode());
        }

        [Test]
        public static void AnglesAndRotateTowards()
        {
            var a = Quaternion.AngleAxis(10f, Vector3.up);
            var b = Quaternion.AngleAxis(100f, Vector3.up);
            Assert.AreEqual(0f, Quaternion.Angle(a, a));
            MathAssert.Near(90f, Quaternion.Angle(a, b), 1e-3f);
            Assert.AreEqual(0f, Quaternion.Angle(Q(float.NaN, 0f, 0f, 1f), a), "NaN takes the 1 of Min");

            MathAssert.Exactly(a, Quaternion.RotateTowards(a, a, 0f));
            MathAssert.Near(a, Quaternion.RotateTowards(a, b, 0f), 1e-6f);
            MathAssert.Near(Quaternion.AngleAxis(40f, Vector3.up), Quaternion.RotateTowards(a, b, 30f), 1e-5f);
            MathAssert.Near(b, Quaternion.RotateTowards(a, b, 720f), 1e-6f);
            MathAssert.Near(Quaternion.AngleAxis(-20f, Vector3.up), Quaternion.RotateTowards(a, b, -30f), 1e-5f, "away");

            var far = Quaternion.AngleAxis(300f, Vector3.up);
            var minusFar = Q(-far.x, -far.y, -far.z, -far.w);
            MathAssert.Near(minusFar, Quaternion.RotateTowards(a, far, 720f), 1e-6f, "the shorter arc reaches -to");
        }

        [Test]
        public static void InterpolationClampsExceptUnclampedSlerp()
        {
            var a = Quaternion.identity;
            var b = Quaternion.AngleAxis(90f, Vector3.up);
            MathAssert.Near(Quaternion.AngleAxis(45f, Vector3.up), Quaternion.Slerp(a, b, 0.5f), 1e-6f);
            MathAssert.Exactly(Quaternion.Slerp(a, b, 1f), Quaternion.Slerp(a, b, 2f));
            MathAssert.Exactly(Quaternion.Slerp(a, b, 0f), Quaternion.Slerp(a, b, -1f));
            MathAssert.Exactly(Quaternion.Lerp(a, b, 1f), Quaternion.Lerp(a, b, 2f));
            MathAssert.Near(Quaternion.AngleAxis(45f, Vector3.up), Quaternion.Lerp(a, b, 0.5f), 1e-6f, "normalised");
            MathAssert.Near(Quaternion.AngleAxis(180f, Vector3.up), Quaternion.UnclampedSlerp(a, b, 2f), 1e-6f, "extrapolates");
        }

        [Test]
        public static void InverseIsTheConjugate()
        {
            MathAssert.Exactly(Q(-1f, 0f, 0f, 1f), Quaternion.Inverse(Q(1f, 0f, 0f, 1f)));
            var q = Quaternion.AngleAxis(70f, V(1f, 2f, 3f));
            MathAssert.Near(Quaternion.identity, q * Quaternion.Inverse(q), 1e-6f);
        }

        [Test]
        public static void AxisAngleForms()
        {
            MathAssert.Exactly(Quaternion.identity, Quaternion.AngleAxis(30f, Vector3.zero));
            MathAssert.Exactly(Quaternion.identity, Quaternion.AngleAxis(30f, V(1e-6f, 0f, 0f)));
            MathAssert.Near(Q(0f, Half, 0f, Half), Quaternion.AngleAxis(90f, V(0f, 5f, 0f)), 1e-6f, "any axis length");
            MathAssert.Near(Quaternion.AngleAxis(90f, Vector3.up), Quaternion.AxisAngle(Vector3.up, (float)Math.PI / 2f), 1e-6f);
            var set = new Quaternion();
            set.SetAxisAngle(Vector3.up, (float)Math.PI / 2f);
            MathAssert.Near(Quaternion.AngleAxis(90f, Vector3.up), set, 1e-6f);

            float angle;
            Vector3 axis;
            Quaternion.identity.ToAngleAxis(out angle, out axis);
            Assert.AreEqual(0f, angle);
            MathAssert.Exactly(Vector3.right, axis);

            Quaternion.AngleAxis(60f, Vector3.forward).ToAngleAxis(out angle, out axis);
            MathAssert.Near(60f, angle, 1e-4f);
            MathAssert.Near(Vector3.forward, axis, 1e-6f);
            Q(0f, 0f, 1f, 1f).ToAxisAngle(out axis, out angle);
            MathAssert.Near((float)Math.PI / 2f, angle, 1e-6f, "normalised first, radians");
            MathAssert.Near(Vector3.forward, axis, 1e-6f);
        }

        [Test]
        public static void EulerAnglesInDegreesAndRadians()
        {
            var q = Quaternion.Euler(30f, 45f, 60f);
            MathAssert.Near(V(30f, 45f, 60f), q.eulerAngles, 1e-4f);
            MathAssert.Exactly(q, Quaternion.Euler(V(30f, 45f, 60f)));
            var zThenXThenY = Quaternion.AngleAxis(45f, Vector3.up) * Quaternion.AngleAxis(30f, Vector3.right) *
                              Quaternion.AngleAxis(60f, Vector3.forward);
            MathAssert.Near(zThenXThenY, q, 1e-6f);
            MathAssert.Near(V(270f, 0f, 0f), Quaternion.Euler(-90f, 0f, 0f).eulerAngles, 1e-3f, "angles are positive");

            var set = Quaternion.identity;
            set.eulerAngles = V(10f, 20f, 30f);
            MathAssert.Exactly(Quaternion.Euler(10f, 20f, 30f), set);

            var radians = V(0.5f, 1f, 1.5f);
            var fromRadians = Quaternion.EulerRotation(radians);
            MathAssert.Exactly(fromRadians, Quaternion.EulerRotation(0.5f, 1f, 1.5f));
            MathAssert.Exactly(fromRadians, Quaternion.EulerAngles(radians));
            MathAssert.Exactly(fromRadians, Quaternion.EulerAngles(0.5f, 1f, 1.5f));
            MathAssert.Near(radians, fromRadians.ToEuler(), 1e-5f);
            MathAssert.Near(radians, fromRadians.ToEulerAngles(), 1e-5f);
            MathAssert.Near(radians, Quaternion.ToEulerAngles(fromRadians), 1e-5f);
            MathAssert.Near(radians, Q(fromRadians.x * 3f, fromRadians.y * 3f, fromRadians.z * 3f, fromRadians.w * 3f).ToEuler(),
                            1e-5f, "normalised before the conversion");

            set.SetEulerRotation(radians);
            MathAssert.Exactly(fromRadians, set);
            set = Quaternion.identity;
            set.SetEulerRotation(0.5f, 1f, 1.5f);
            MathAssert.Exactly(fromRadians, set);
            set = Quaternion.identity;
            set.SetEulerAngles(radians);
            MathAssert.Exactly(fromRadians, set);
            set = Quaternion.identity;
            set.SetEulerAngles(0.5f, 1f, 1.5f);
            MathAssert.Exactly(fromRadians, set);
        }

        [Test]
        public static void FromToRotation()
        {
            MathAssert.Near(Quaternion.AngleAxis(90f, Vector3.forward), Quaternion.FromToRotation(Vector3.right, V(0f, 4f, 0f)), 1e-6f);
            var opposite = Quaternion.FromToRotation(Vector3.right, Vector3.left);
            MathAssert.Near(Vector3.left, opposite * Vector3.right, 1e-6f, "safe for opposite directions");
            var set = Quaternion.identity;
            set.SetFromToRotation(Vector3.up, Vector3.forward);
            MathAssert.Near(Vector3.forward, set * Vector3.up, 1e-6f);
        }

        static string[] LookRotationMessages(Action action)
        {
            MathProbe.BeginLogCapture();
            action();
            return MathProbe.EndLogCapture();
        }

        [Test]
        public static void LookRotationAndItsFallbacks()
        {
            string[] logged = LookRotationMessages(() => {
                var q = Quaternion.LookRotation(V(1f, 0f, 1f), Vector3.up);
                MathAssert.Near(Quaternion.AngleAxis(45f, Vector3.up), q, 1e-6f);
                MathAssert.Near(q, Quaternion.LookRotation(V(1f, 0f, 1f)), 1e-6f, "the world up by default");

                var tilted = Quaternion.LookRotation(Vector3.forward, Vector3.right);
                MathAssert.Near(Vector3.right, tilted * Vector3.up, 1e-6f, "up leans toward upwards");

                var parallel = Quaternion.LookRotation(V(0f, 1f, 0f), V(0f, 1f, 0f));
                MathAssert.Near(Quaternion.AngleAxis(90f, Vector3.left), parallel, 1e-6f, "+z turned onto forward, up dropped");
                MathAssert.Near(Vector3.up, parallel * Vector3.forward, 1e-6f);

                var set = Quaternion.identity;
                set.SetLookRotation(V(1f, 0f, 1f));
                MathAssert.Near(q, set, 1e-6f);
                set.SetLookRotation(Vector3.forward, Vector3.right);
                MathAssert.Near(tilted, set, 1e-6f);
            });
            Assert.AreSequenceEqual(new string[0], logged, "no message while forward has a length");

            logged = LookRotationMessages(() => {
                MathAssert.Exactly(Quaternion.identity, Quaternion.LookRotation(Vector3.zero));
                MathAssert.Exactly(Quaternion.identity, Quaternion.LookRotation(V(1e-6f, 0f, 0f), Vector3.up));
            });
            Assert.AreSequenceEqual(new[] { "3 Look rotation viewing vector is zero", "3 Look rotation viewing vector is zero" },
                                    logged, "one information message per call");
        }

        [Test]
        public static void TextShowsTheComponentsInOrder()
        {
            Assert.AreEqual("(1.0, 2.0, 3.0, 4.5)", Q(1f, 2f, 3f, 4.5f).ToString());
            Assert.AreEqual("(1.00, 2.00, 3.00, 4.50)", Q(1f, 2f, 3f, 4.5f).ToString("F2"));
        }
    }
}
