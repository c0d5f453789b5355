using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Dynamics
{
    // The cloth components' script members on cloths made as scripts make them, on sheets the
    // probe builds.
    public class ClothTests
    {
        static readonly List<Mesh> s_Sheets = new List<Mesh>();

        static void Run(Action test)
        {
            MadeObjects.Run(test, () => {
                foreach (Mesh sheet in s_Sheets)
                    if (sheet != null)
                        Object.DestroyImmediate(sheet);
                s_Sheets.Clear();
            });
        }

        static Mesh Sheet(int cells)
        {
            Mesh sheet = ClothProbe.Sheet(cells);
            s_Sheets.Add(sheet);
            return sheet;
        }

        static InteractiveCloth Flag(int cells)
        {
            var cloth = MadeObjects.Make("Flag", Vector3.zero).AddComponent<InteractiveCloth>();
            cloth.mesh = Sheet(cells);
            return cloth;
        }

        // The renderer has its mesh before the cloth wakes up.
        static SkinnedCloth Cape(int cells)
        {
            GameObject hero = MadeObjects.Make("Hero", Vector3.zero);
            ClothProbe.SkinWith(hero, Sheet(cells));
            return hero.AddComponent<SkinnedCloth>();
        }

        [Test]
        public static void TheCoefficientHasTheNativeLayout()
        {
            Assert.AreEqual(16, Marshal.SizeOf(typeof(ClothSkinningCoefficient)));
            Assert.AreEqual(0, (int)Marshal.OffsetOf(typeof(ClothSkinningCoefficient), "maxDistance"));
            Assert.AreEqual(4, (int)Marshal.OffsetOf(typeof(ClothSkinningCoefficient), "maxDistanceBias"));
            Assert.AreEqual(8, (int)Marshal.OffsetOf(typeof(ClothSkinningCoefficient), "collisionSphereRadius"));
            Assert.AreEqual(12, (int)Marshal.OffsetOf(typeof(ClothSkinningCoefficient), "collisionSphereDistance"));
        }

        [Test]
        public static void EveryPropertyReadsBackWhatWasSetAndValuesOutOfRangeAreClamped()
        {
            Run(() => {
                InteractiveCloth cloth = Flag(2);
                ClothRenderer renderer = cloth.gameObject.AddComponent<ClothRenderer>();
                Assert.IsTrue(renderer.pauseWhenNotVisible, "by default");
                renderer.pauseWhenNotVisible = false;
                Assert.IsFalse(renderer.pauseWhenNotVisible);

                cloth.bendingStiffness = 0.5f;
                cloth.stretchingStiffness = 0.75f;
                cloth.damping = 0.25f;
                cloth.thickness = 0.05f;
                cloth.externalAcceleration = new Vector3(1, 2, 3);
                cloth.randomAcceleration = new Vector3(0, 0.5f, 0);
                cloth.useGravity = false;
                cloth.selfCollision = true;
                cloth.friction = 0.2f;
                cloth.density = 2;
                cloth.pressure = 1.5f;
                cloth.collisionResponse = 0.1f;
                cloth.tearFactor = 0.5f;
                cloth.attachmentTearFactor = 0.3f;
                cloth.attachmentResponse = 0.4f;
                Assert.AreEqual(0.5f, cloth.bendingStiffness);
                Assert.AreEqual(0.75f, cloth.stretchingStiffness);
                Assert.AreEqual(0.25f, cloth.damping);
                Assert.AreEqual(0.05f, cloth.thickness);
                Assert.AreEqual(new Vector3(1, 2, 3), cloth.externalAcceleration);
                Assert.AreEqual(new Vector3(0, 0.5f, 0), cloth.randomAcceleration);
                Assert.IsFalse(cloth.useGravity);
                Assert.IsTrue(cloth.selfCollision);
                Assert.AreEqual(0.2f, cloth.friction);
                Assert.AreEqual(2.0f, cloth.density);
                Assert.AreEqual(1.5f, cloth.pressure);
                Assert.AreEqual(0.1f, cloth.collisionResponse);
                Assert.AreEqual(0.5f, cloth.tearFactor);
                Assert.AreEqual(0.3f, cloth.attachmentTearFactor);
                Assert.AreEqual(0.4f, cloth.attachmentResponse);
                Assert.IsFalse(cloth.isTeared);
                Assert.IsTrue(cloth.enabled);
                cloth.enabled = false;
                Assert.IsFalse(cloth.enabled);

                string console = DynamicsProbe.Console(() => { cloth.bendingStiffness = 2; });
                Assert.IsTrue(console.Length > 0, "the clamp is logged");
                Assert.AreEqual(1.0f, cloth.bendingStiffness, "clamped, no exception");
            });
        }

        // A tearable cloth has room for twice its welded vertices: scripts get every entry, those
        // tearing has not made yet as zero whatever the storage held.
        [Test]
        public static void VerticesCoverTheCapacityWithUnwrittenEntriesZeroAndNormalsTheWeldedOnes()
        {
            Run(() => {
                InteractiveCloth cloth = Flag(2);
                cloth.tearFactor = 0.5f;
                int welded = ClothProbe.WeldedVertexCount(cloth);
                Assert.AreEqual(9, welded);
                ClothProbe.SoilUnwrittenVertices(cloth);
                Vector3[] vertices = cloth.vertices;
                Assert.AreEqual(2 * welded, vertices.Length);
                MadeObjects.Near(new Vector3(0.5f, -0.5f, 0), vertices[4], 1e-4f, "the middle vertex");
                for (int i = welded; i < vertices.Length; ++i)
                    Assert.AreEqual(Vector3.zero, vertices[i], "unwritten entry " + i);
                Vector3[] normals = cloth.normals;
                Assert.AreEqual(welded, normals.Length);
                Assert.IsTrue(Mathf.Abs(normals[4].magnitude - 1) < 1e-3f, "a unit normal");
                Assert.IsFalse(ReferenceEquals(vertices, cloth.vertices), "a new array on every read");
            });
        }

        [Test]
        public static void SkinnedCoefficientsAreOnePerWeldedVertexAndOnlyAnArrayOfThatLengthIsTaken()
        {
            Run(() => {
                SkinnedCloth cape = Cape(2);
                Assert.AreEqual(0.5f, cape.worldVelocityScale);
                Assert.AreEqual(1.0f, cape.worldAccelerationScale);
                cape.worldVelocityScale = -3;
                cape.worldAccelerationScale = 7;
                Assert.AreEqual(-3.0f, cape.worldVelocityScale, "stored unchecked");
                Assert.AreEqual(7.0f, cape.worldAccelerationScale);

                ClothSkinningCoefficient[] records = cape.coefficients;
                Assert.AreEqual(ClothProbe.WeldedVertexCount(cape), records.Length);
                Assert.AreEqual(0.05f, records[0].maxDistance);
                Assert.AreEqual(0.0f, records[0].maxDistanceBias);
                Assert.AreEqual(0.5f, records[0].collisionSphereRadius);
                Assert.AreEqual(0.0f, records[0].collisionSphereDistance);
                for (int i = 0; i < records.Length; ++i)
                {
                    records[i].maxDistance = 0.01f * i;
                    records[i].collisionSphereDistance = 0.25f;
                }
                cape.coefficients = records;
                ClothSkinningCoefficient[] back = cape.coefficients;
                Assert.AreEqual(0.08f, back[8].maxDistance);
                Assert.AreEqual(0.25f, back[3].collisionSphereDistance);

                foreach (ClothSkinningCoefficient[] wrong in new[] { new ClothSkinningCoefficient[records.Length - 1], null })
                {
                    string console = DynamicsProbe.Console(() => { cape.coefficients = wrong; });
                    Assert.IsTrue(console.Contains("Number of coefficients must match number of vertices!"), console);
                    Assert.AreEqual(0.08f, cape.coefficients[8].maxDistance, "the old values stay");
                }
            });
        }

        [Test]
        public static void FadingOutWithoutATimeTakesHalfASecondAndThenDisablesTheCloth()
        {
            Run(() => {
                SkinnedCloth cape = Cape(2);
                ClothProbe.ClothingFrames(10);
                cape.SetEnabledFading(false);
                ClothProbe.ClothingFrames(22);
                Assert.IsTrue(cape.enabled, "still fading after 0.44 s");
                ClothProbe.ClothingFrames(5);
                Assert.IsFalse(cape.enabled, "faded out after 0.54 s");
                cape.SetEnabledFading(true, 2);
                Assert.IsTrue(cape.enabled, "enabled at once");
            });
        }

        [Test]
        public static void ClothMethodsWithNullCollidersOrWithoutAKitClothDoNothing()
        {
            Run(() => {
                InteractiveCloth cloth = Flag(2);
                BoxCollider pole = MadeObjects.Make("Pole", Vector3.zero).AddComponent<BoxCollider>();
                cloth.AttachToCollider(pole);
                cloth.DetachFromCollider(pole);
                cloth.AttachToCollider(null, true);
                cloth.DetachFromCollider(null);
                cloth.AddForceAtPosition(Vector3.up, Vector3.zero, 1);

                cloth.mesh = null;
                Assert.IsNull(cloth.mesh);
                Assert.AreEqual(0, ClothProbe.WeldedVertexCount(cloth), "no kit cloth without a mesh");
                cloth.AttachToCollider(pole, false, true);
                cloth.AddForceAtPosition(Vector3.up, Vector3.zero, 1, ForceMode.Impulse);
            });
        }

        [Test]
        public static void ADestroyedClothRaisesTheNullObjectErrorFromItsMembers()
        {
            InteractiveCloth cloth = Flag(2);
            SkinnedCloth cape = Cape(1);
            Object.DestroyImmediate(cloth.gameObject);
            Object.DestroyImmediate(cape.gameObject);
            var members = new Dictionary<string, Action> {
                { "damping", () => cloth.damping = 1 },
                { "externalAcceleration", () => { var unused = cloth.externalAcceleration; } },
                { "enabled", () => cape.enabled = true },
                { "vertices", () => { var unused = cloth.vertices; } },
                { "normals", () => { var unused = cape.normals; } },
                { "mesh", () => { var unused = cloth.mesh; } },
                { "AddForceAtPosition", () => cloth.AddForceAtPosition(Vector3.up, Vector3.zero, 1) },
                { "AttachToCollider", () => cloth.AttachToCollider(null) },
                { "coefficients", () => cape.coefficients = new ClothSkinningCoefficient[0] },
                { "SetEnabledFading", () => cape.SetEnabledFading(false) },
            };
            foreach (KeyValuePair<string, Action> member in members)
                Assert.Throws<NullReferenceException>(() => member.Value(), member.Key);
            foreach (Mesh sheet in s_Sheets)
                Object.DestroyImmediate(sheet);
            s_Sheets.Clear();
        }
    }
}
