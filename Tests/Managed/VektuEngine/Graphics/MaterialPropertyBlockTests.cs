using System;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Graphics
{
    // Script property blocks: what their native block holds, and its release by the finalizer.
    public class MaterialPropertyBlockTests
    {
        public MaterialPropertyBlockTests()
        {
            Assert.IsTrue(GraphicsProbe.NewLevel(), "no headless GL device");
        }

        [Test]
        public void EveryAddAppendsItsValuesAsGivenUntilClear()
        {
            var block = new MaterialPropertyBlock();
            Assert.AreEqual("", MaterialProbe.DescribeBlock(block));
            block.AddFloat("_Glow", 0.5f);
            block.AddVector("_Wind", new Vector4(1, 2, 3, 4));
            block.AddColor("_Tint", new Color(0.25f, 0.5f, 0.75f, 1));
            Matrix4x4 m = Matrix4x4.identity;
            m[0, 3] = 7;
            block.AddMatrix("_Warp", m);
            block.AddFloat(Shader.PropertyToID("_Glow"), 2);
            Assert.AreEqual("_Glow 1x1: 0.5; _Wind 1x4: 1 2 3 4; _Tint 1x4: 0.25 0.5 0.75 1; " +
                            "_Warp 4x4: 1 0 0 0 0 1 0 0 0 0 1 0 7 0 0 1; _Glow 1x1: 2",
                            MaterialProbe.DescribeBlock(block),
                            "in order, the matrix column by column, a name added twice kept twice");
            block.Clear();
            Assert.AreEqual("", MaterialProbe.DescribeBlock(block));
            block.AddVector(Shader.PropertyToID("_Wind"), new Vector4(5, 6, 7, 8));
            block.AddColor(Shader.PropertyToID("_Tint"), new Color(1, 0, 0, 0.5f));
            block.AddMatrix(Shader.PropertyToID("_Warp"), Matrix4x4.identity);
            Assert.AreEqual("_Wind 1x4: 5 6 7 8; _Tint 1x4: 1 0 0 0.5; _Warp 4x4: 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1",
                            MaterialProbe.DescribeBlock(block), "the integer names after a clear");
            Assert.Throws<ArgumentNullException>(() => block.AddFloat(null, 1));
        }

        static MaterialPropertyBlock BlockOf(float value)
        {
            var block = new MaterialPropertyBlock();
            block.AddFloat("_Glow", value);
            return block;
        }

        static void GiveAndDrop(Renderer renderer, int count)
        {
            for (int i = 0; i < count; ++i)
            {
                MaterialProbe.GiveBlockToRenderer(renderer, BlockOf(i));
                if (i % 100 == 0)
                    GC.Collect();
            }
        }

        static void KeepAndDrop(int count)
        {
            for (int i = 0; i < count; ++i)
                MaterialProbe.KeepBlock(BlockOf(i));
        }

        [Test]
        public void FinalizersReleaseDroppedBlocksWhileCopiesAndOtherHoldersLive()
        {
            var owner = new GameObject("Holder", typeof(MeshRenderer));
            Renderer renderer = owner.renderer;
            GiveAndDrop(renderer, 2000);
            KeepAndDrop(3);
            GC.Collect();
            GC.WaitForPendingFinalizers();
            Assert.AreEqual("_Glow 1x1: 1999", MaterialProbe.DescribeRendererBlock(renderer),
                            "the renderer's copy outlives every block");
            Assert.AreEqual("_Glow 1x1: 0|_Glow 1x1: 1|_Glow 1x1: 2|", MaterialProbe.DescribeAndReleaseKeptBlocks(),
                            "the finalizer gave up only its own reference");
            Object.DestroyImmediate(owner, false);
        }
    }
}
