using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Bundles
{
    // Unloading assets read from a bundle file, which stays open to read them again.
    public class UnloadTests
    {
        [Test]
        public void AnUnloadedAssetIsReadAgainFromItsFileWhenNextUsed()
        {
            AssetBundle bundle = AssetBundle.CreateFromFile(BundleProbe.WriteBundleFile("unload", false));
            try
            {
                var readme = (TextAsset)bundle.Load("Readme", typeof(TextAsset));
                Assert.AreEqual("read me first", readme.text);
                Resources.UnloadAsset(readme);
                Assert.AreEqual("read me first", readme.text, "read again");
                Resources.UnloadAsset(null);
            }
            finally
            {
                bundle.Unload(true);
            }
        }

        [Test]
        public void UnloadingUnusedAssetsIsAnOperationOfTheLoadingQueue()
        {
            AsyncOperation operation = Resources.UnloadUnusedAssets();
            Assert.IsNotNull(operation);
            for (int step = 0; step < 500 && !operation.isDone; ++step)
                BundleProbe.LoadingStep();
            Assert.IsTrue(operation.isDone, "done within the loading steps");
            Assert.AreEqual(1.0F, operation.progress);
        }
    }
}
