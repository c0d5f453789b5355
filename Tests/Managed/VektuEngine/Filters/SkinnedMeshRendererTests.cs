using System;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Filters
{
    // The skinned mesh renderer's bones, quality, mesh, off-screen updating and local bounds.
    public class SkinnedMeshRendererTests
    {
        [Test]
        public void BonesKeepTheirSlotsAndANullListEmptiesThem()
        {
            var go = new GameObject("Skin");
            var bone = new GameObject("Bone");
            var gone = new GameObject("Gone");
            var skin = (SkinnedMeshRenderer)go.AddComponent(typeof(SkinnedMeshRenderer));
            try
            {
                Assert.AreEqual(0, skin.bones.Length);
                skin.bones = new[] { bone.transform, null, gone.transform, bone.transform };
                Object.DestroyImmediate(gone);
                Transform[] bones = skin.bones;
                Assert.AreEqual(4, bones.Length);
                Assert.AreEqual(bone.transform, bones[0]);
                Assert.IsTrue(bones[1] == null, "a null slot");
                Assert.IsTrue(bones[2] == null, "a destroyed bone reads null");
                Assert.AreEqual(bone.transform, bones[3]);
                Assert.IsFalse(ReferenceEquals(bones, skin.bones), "a new array each read");

                skin.bones = null;
                Assert.IsNotNull(skin.bones);
                Assert.AreEqual(0, skin.bones.Length);
            }
            finally
            {
                Object.DestroyImmediate(go);
                Object.DestroyImmediate(bone);
            }
        }

        [Test]
        public void QualityMeshAndOffscreenFlagAreStored()
        {
            var go = new GameObject("Skin");
            var skin = (SkinnedMeshRenderer)go.AddComponent(typeof(SkinnedMeshRenderer));
            var mesh = new Mesh();
            try
            {
                foreach (SkinQuality quality in new[] { SkinQuality.FourBones, SkinQuality.QualityLevel, (SkinQuality)3 })
                {
                    skin.quality = quality;
                    Assert.AreEqual(quality, skin.quality, "no range check");
                }
                Assert.IsNull(skin.sharedMesh);
                skin.sharedMesh = mesh;
                Assert.AreEqual(mesh, skin.sharedMesh);
                skin.sharedMesh = null;
                Assert.IsNull(skin.sharedMesh);

                skin.skinNormals = false;
                Assert.IsTrue(skin.skinNormals, "always skinned");
                skin.updateWhenOffscreen = true;
                Assert.IsTrue(skin.updateWhenOffscreen);
                skin.updateWhenOffscreen = false;
                Assert.IsFalse(skin.updateWhenOffscreen);
            }
            finally
            {
                Object.DestroyImmediate(go);
                Object.DestroyImmediate(mesh);
            }
        }

        [Test]
        public void LocalBoundsAreTheStoredOnesUnlessUpdatedOffscreen()
        {
            var go = new GameObject("Skin");
            var bone = new GameObject("Bone");
            var skin = (SkinnedMeshRenderer)go.AddComponent(typeof(SkinnedMeshRenderer));
            var mesh = new Mesh();
            try
            {
                mesh.vertices = new[] { new Vector3(-1, 0, 0), new Vector3(1, 0, 0), new Vector3(0, 2, 0) };
                mesh.triangles = new[] { 0, 1, 2 };
                mesh.bindposes = new[] { Matrix4x4.identity };
                mesh.boneWeights = new[] { new BoneWeight { weight0 = 1 }, new BoneWeight { weight0 = 1 },
                                           new BoneWeight { weight0 = 1 } };
                skin.sharedMesh = mesh;
                skin.bones = new[] { bone.transform };

                var stored = new Bounds(new Vector3(0, 10, 0), new Vector3(4, 4, 4));
                skin.localBounds = stored;
                Assert.AreEqual(stored, skin.localBounds, "not updating off-screen: the stored box");

                skin.updateWhenOffscreen = true;
                Bounds computed = skin.localBounds;
                Assert.AreNotEqual(stored, computed, "updating off-screen: the bones' box");
                Assert.IsTrue(computed.Contains(new Vector3(0, 1, 0)), "it holds the mesh: " + computed);
            }
            finally
            {
                Object.DestroyImmediate(go);
                Object.DestroyImmediate(bone);
                Object.DestroyImmediate(mesh);
            }
        }

        [Test]
        public void EveryMemberOfADestroyedSkinnedMeshRendererRaisesTheNullReference()
        {
            var go = new GameObject("Skin");
            var skin = (SkinnedMeshRenderer)go.AddComponent(typeof(SkinnedMeshRenderer));
            Object.DestroyImmediate(go);
            Action[] calls = {
                () => { var b = skin.bones; }, () => skin.bones = null, () => { var q = skin.quality; },
                () => skin.quality = SkinQuality.OneBone, () => { var m = skin.sharedMesh; }, () => skin.sharedMesh = null,
                () => { bool b = skin.updateWhenOffscreen; }, () => skin.updateWhenOffscreen = true,
                () => { var b = skin.localBounds; }, () => skin.localBounds = new Bounds(),
            };
            for (int i = 0; i < calls.Length; ++i)
                Assert.Throws<NullReferenceException>(calls[i], "call " + i);
        }
    }
}
