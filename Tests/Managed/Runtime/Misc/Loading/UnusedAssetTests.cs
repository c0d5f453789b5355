using System.Runtime.CompilerServices;
using VektuEngine;
using VektuTesting;

namespace VektuTests.Loading
{
    // Internal calls that make assets and run the unused-asset collection; their native sides
    // are in UnusedAssetProbes.cpp.
    static class UnusedAssetProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern TextAsset MakeTextAsset();
        // A text asset that no script ever saw: its instance ID.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int MakeTextAssetWithoutTwin();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void CollectUnusedAssets();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool IsAlive(int instanceID);
    }

    public static class UnusedAssetTests
    {
        static TextAsset held;

        [Test]
        public static void AnAssetHeldOnlyByAStaticFieldSurvivesTheCollection()
        {
            held = UnusedAssetProbe.MakeTextAsset();
            int heldID = held.GetInstanceID();
            int unheldID = UnusedAssetProbe.MakeTextAssetWithoutTwin();

            UnusedAssetProbe.CollectUnusedAssets();
            Assert.IsTrue(UnusedAssetProbe.IsAlive(heldID), "the asset a static field holds");
            Assert.IsFalse(UnusedAssetProbe.IsAlive(unheldID), "the asset nothing holds");
            Assert.IsTrue(held != null, "the twin still names its asset");
            Assert.AreEqual(heldID, held.GetInstanceID());

            UnusedAssetProbe.CollectUnusedAssets();
            Assert.IsTrue(UnusedAssetProbe.IsAlive(heldID), "a second collection");
            held = null;
        }
    }
}
