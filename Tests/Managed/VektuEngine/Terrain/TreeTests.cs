using System;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Terrain
{
    // Creation data for a tree, which the tree component does not keep.
    public class TreeCreationData : ScriptableObject
    {
    }

    // The tree component's creation data, which means nothing at run time.
    public class TreeTests
    {
        [Test]
        public void DataReadsNullEvenRightAfterASet()
        {
            var gameObject = new GameObject("Oak", typeof(Tree));
            Tree tree = gameObject.GetComponent<Tree>();
            Assert.IsNull(tree.data);
            tree.data = ScriptableObject.CreateInstance(typeof(TreeCreationData));
            Assert.IsNull(tree.data);
            tree.data = null;
            Assert.IsNull(tree.data);

            Object.DestroyImmediate(tree);
            var read = Assert.Throws<NullReferenceException>(() => { var d = tree.data; });
            Assert.AreEqual("", read.Message);
            var write = Assert.Throws<NullReferenceException>(() => tree.data = null);
            Assert.AreEqual("", write.Message);
            Object.DestroyImmediate(gameObject);
        }
    }
}
