using System;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Misc
{
    // Without a main data file there is no resource index and no built-in resource: every look-up
    // finds nothing, and only a missing type is an error.
    public class ResourcesTests
    {
        [Test]
        public void LookUpsFindNothingWithoutAnIndex()
        {
            Assert.IsNull(Resources.Load("anything"));
            Assert.IsNull(Resources.Load("anything", typeof(GameObject)));
            Object[] all = Resources.LoadAll("", typeof(GameObject));
            Assert.AreEqual(typeof(GameObject[]), all.GetType());
            Assert.AreEqual(0, all.Length);
            Assert.IsNull(Resources.LoadAssetAtPath("Assets/Thing.prefab", typeof(Object)));
            Assert.IsNull(Resources.GetBuiltinResource(typeof(Camera), "Default-Diffuse.mat"));
            Assert.IsNull(Resources.GetBuiltinResource(typeof(string), "no engine class"));
            Resources.UnloadAsset(null);
        }

        [Test]
        public void AMissingTypeRaisesTheNullReference()
        {
            Assert.AreEqual("(null)", Assert.Throws<NullReferenceException>(() => Resources.Load("x", null)).Message);
            Assert.AreEqual("(null)",
                            Assert.Throws<NullReferenceException>(() => Resources.LoadAll("x", null)).Message);
        }
    }
}
