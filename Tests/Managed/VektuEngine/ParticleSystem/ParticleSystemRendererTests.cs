using System;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.ParticleSystems
{
    // The particle system renderer's stored mode, scales and mesh.
    public class ParticleSystemRendererTests
    {
        static ParticleSystemRenderer RendererOf(ParticleSystem system)
        {
            var renderer = system.GetComponent<ParticleSystemRenderer>();
            Assert.IsNotNull(renderer, "a system comes with its renderer");
            return renderer;
        }

        static Mesh MeshOfSubMeshes(int count)
        {
            var mesh = new Mesh();
            mesh.vertices = new[] { Vector3.zero, Vector3.up, Vector3.right, Vector3.forward };
            mesh.subMeshCount = count;
            for (int i = 0; i < count; ++i)
                mesh.SetTriangles(new[] { 0, 1, 2 + i % 2 }, i);
            return mesh;
        }

        [Test]
        public void TheModeAndScalesAreStoredUnchecked()
        {
            using (var scene = new ParticleScene())
            {
                ParticleSystemRenderer renderer = RendererOf(scene.AddSystem("System"));
                Assert.AreEqual(ParticleSystemRenderMode.Billboard, renderer.renderMode, "the default");
                foreach (ParticleSystemRenderMode mode in Enum.GetValues(typeof(ParticleSystemRenderMode)))
                {
                    renderer.renderMode = mode;
                    Assert.AreEqual(mode, renderer.renderMode, mode.ToString());
                }
                Assert.AreEqual(4, (int)ParticleSystemRenderMode.Mesh);
                renderer.renderMode = (ParticleSystemRenderMode)17;
                Assert.AreEqual(17, (int)renderer.renderMode, "outside the modes");
                foreach (float value in new[] { -3f, 0f, 1e9f, float.NaN })
                {
                    renderer.lengthScale = value;
                    renderer.velocityScale = -value;
                    renderer.cameraVelocityScale = value * 2f;
                    renderer.maxParticleSize = value;
                    Assert.AreEqual(value, renderer.lengthScale, "lengthScale " + value);
                    Assert.AreEqual(-value, renderer.velocityScale, "velocityScale " + value);
                    Assert.AreEqual(value * 2f, renderer.cameraVelocityScale, "cameraVelocityScale " + value);
                    Assert.AreEqual(value, renderer.maxParticleSize, "maxParticleSize " + value);
                }
            }
        }

        [Test]
        public void OnlyAMeshOfOneSubMeshIsCached()
        {
            Mesh one = MeshOfSubMeshes(1);
            Mesh two = MeshOfSubMeshes(2);
            try
            {
                using (var scene = new ParticleScene())
                {
                    ParticleSystemRenderer renderer = RendererOf(scene.AddSystem("System"));
                    Assert.IsNull(renderer.mesh, "none at first");
                    renderer.mesh = one;
                    Assert.AreEqual(one, renderer.mesh);
                    Assert.AreEqual(one.GetInstanceID(), ParticleSystemProbe.StoredMeshID(renderer));
                    Assert.IsTrue(ParticleSystemProbe.HasCachedMesh(renderer), "one sub-mesh");
                    renderer.mesh = two;
                    Assert.AreEqual(two, renderer.mesh, "stored all the same");
                    Assert.IsFalse(ParticleSystemProbe.HasCachedMesh(renderer), "two sub-meshes");
                    renderer.mesh = one;
                    renderer.mesh = null;
                    Assert.IsNull(renderer.mesh);
                    Assert.AreEqual(0, ParticleSystemProbe.StoredMeshID(renderer));
                    Assert.IsFalse(ParticleSystemProbe.HasCachedMesh(renderer), "none");

                    // A destroyed mesh is stored by its ID and resolves to nothing.
                    Mesh gone = MeshOfSubMeshes(1);
                    int goneID = gone.GetInstanceID();
                    Object.DestroyImmediate(gone);
                    renderer.mesh = gone;
                    Assert.AreEqual(goneID, ParticleSystemProbe.StoredMeshID(renderer));
                    Assert.IsNull(renderer.mesh, "a destroyed mesh");
                    Assert.IsFalse(ParticleSystemProbe.HasCachedMesh(renderer));
                }
            }
            finally
            {
                Object.DestroyImmediate(one);
                Object.DestroyImmediate(two);
            }
        }

        [Test]
        public void TheCachedMeshFollowsItsMeshsChangesAndDestruction()
        {
            Mesh mesh = MeshOfSubMeshes(1);
            using (var scene = new ParticleScene())
            {
                ParticleSystemRenderer renderer = RendererOf(scene.AddSystem("System"));
                renderer.mesh = mesh;
                Assert.IsTrue(ParticleSystemProbe.HasCachedMesh(renderer));
                mesh.subMeshCount = 2;
                mesh.SetTriangles(new[] { 0, 2, 3 }, 1);
                Assert.IsFalse(ParticleSystemProbe.HasCachedMesh(renderer), "given a second sub-mesh");
                mesh.subMeshCount = 1;
                Assert.IsTrue(ParticleSystemProbe.HasCachedMesh(renderer), "one sub-mesh again");
                // The cache would otherwise keep the destroyed mesh's address for the next draw.
                Object.DestroyImmediate(mesh);
                Assert.IsFalse(ParticleSystemProbe.HasCachedMesh(renderer), "destroyed");
                Assert.IsNull(renderer.mesh);
            }
        }

        [Test]
        public void ADestroyedRendererRaisesTheNullReference()
        {
            var scene = new ParticleScene();
            ParticleSystemRenderer renderer = RendererOf(scene.AddSystem("System"));
            scene.Dispose();
            Action[] calls = {
                () => { var m = renderer.renderMode; }, () => renderer.renderMode = ParticleSystemRenderMode.Mesh,
                () => { float f = renderer.lengthScale; }, () => renderer.lengthScale = 1,
                () => { float f = renderer.velocityScale; }, () => renderer.velocityScale = 1,
                () => { float f = renderer.cameraVelocityScale; }, () => renderer.cameraVelocityScale = 1,
                () => { float f = renderer.maxParticleSize; }, () => renderer.maxParticleSize = 1,
                () => { Mesh m = renderer.mesh; }, () => renderer.mesh = null,
            };
            for (int i = 0; i < calls.Length; ++i)
                Assert.Throws<NullReferenceException>(calls[i], "call " + i);
        }
    }
}
