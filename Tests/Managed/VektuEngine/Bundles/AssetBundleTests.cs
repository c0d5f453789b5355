using System;
using System.Collections;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Bundles
{
    // Makes a bundle from bytes in a coroutine, spoiling the bytes right after the call.
    public class BundleMaker : MonoBehaviour
    {
        public AssetBundleCreateRequest request;
        public bool doneBeforeTheWait = true;
        public AssetBundle bundleBeforeTheWait;
        public AssetBundle made;
        public bool finished;

        public IEnumerator Make(byte[] bytes)
        {
            request = AssetBundle.CreateFromMemory(bytes);
            for (int i = 0; i < bytes.Length; ++i)
                bytes[i] = 0;
            doneBeforeTheWait = request.isDone;
            bundleBeforeTheWait = request.assetBundle;
            yield return request;
            made = request.assetBundle;
            finished = true;
        }
    }

    public class AssetBundleTests
    {
        static void ThrowsNullReference(Action action, string message, string what)
        {
            var e = Assert.Throws<NullReferenceException>(action, what);
            Assert.AreEqual(message, e.Message, what);
        }

        [Test]
        public void ABundleMadeFromMemoryIsWaitedForInACoroutine()
        {
            var host = new GameObject("Maker");
            BundleMaker maker = host.AddComponent<BundleMaker>();
            maker.StartCoroutine(maker.Make(BundleProbe.BundleBytes("memory")));
            Assert.IsFalse(maker.doneBeforeTheWait, "made on the loading queue");
            Assert.IsTrue(maker.bundleBeforeTheWait == null);
            Assert.IsTrue(BundleProbe.StepUntil(() => maker.finished), "the coroutine resumes");
            Assert.IsTrue(maker.request.isDone);
            Assert.AreEqual(1.0F, maker.request.progress);
            Assert.IsTrue(maker.made != null, "the bytes were copied before they were spoiled");
            var readme = maker.made.mainAsset as TextAsset;
            Assert.IsNotNull(readme);
            Assert.AreEqual(BundleProbe.ReadmeText, readme.text);
            maker.made.Unload(true);
            Object.DestroyImmediate(host);
        }

        [Test]
        public void BytesThatAreNoBundleMakeNoRequestOrAFinishedOneWithoutABundle()
        {
            Assert.IsNull(AssetBundle.CreateFromMemory(null));
            BundleProbe.BeginConsole();
            AssetBundleCreateRequest request = AssetBundle.CreateFromMemory(new byte[] { 1, 2, 3 });
            Assert.IsTrue(BundleProbe.EndConsole().Contains("Asset bundle is incomplete"));
            Assert.IsTrue(request.isDone);
            Assert.IsTrue(request.assetBundle == null);
            Assert.IsTrue(new AssetBundleCreateRequest().assetBundle == null, "a request made by a script");
        }

        [Test]
        public void ABundleFileAnswersItsAssetsByNameAndType()
        {
            AssetBundle bundle = AssetBundle.CreateFromFile(BundleProbe.WriteBundleFile("file", false));
            Assert.IsTrue(bundle != null);
            Object main = bundle.mainAsset;
            Assert.AreEqual("Readme", main.name);
            foreach (string name in new[] { "Readme", "readme", "README", "ice" })
                Assert.IsTrue(bundle.Contains(name), name);
            Assert.IsFalse(bundle.Contains("Crate"));
            Assert.IsFalse(bundle.Contains(null));

            Assert.AreEqual(main, bundle.Load("readme"), "any type, case ignored");
            Assert.AreEqual(main, bundle.Load("Readme", typeof(TextAsset)));
            Assert.IsTrue(bundle.Load("Ice", typeof(TextAsset)) == null, "of another type");
            Assert.IsTrue(bundle.Load("Crate") == null, "not in the bundle");
            var ice = bundle.Load("Ice", typeof(PhysicMaterial)) as PhysicMaterial;
            Assert.IsNotNull(ice);
            Assert.AreEqual(0.05F, ice.dynamicFriction);
            Assert.AreEqual(3, bundle.LoadAll().Length);
            Object[] texts = bundle.LoadAll(typeof(TextAsset));
            Assert.AreEqual(2, texts.Length);
            foreach (Object text in texts)
                Assert.IsTrue(text is TextAsset);
            ThrowsNullReference(() => bundle.Load("Readme", null), "(null)", "Load");
            ThrowsNullReference(() => bundle.LoadAll(null), "(null)", "LoadAll");
            bundle.Unload(true);
        }

        [Test]
        public void OnlyAnUncompressedBundleFileIsReadInPlace()
        {
            Assert.IsTrue(AssetBundle.CreateFromFile(BundleProbe.LibraryFolder() + "/none.bundle") == null);
            BundleProbe.BeginConsole();
            Assert.IsTrue(AssetBundle.CreateFromFile(BundleProbe.WriteBundleFile("packed", true)) == null);
            Assert.IsTrue(BundleProbe.EndConsole().Contains("was not created with UncompressedAssetBundle flag"));
        }

        [Test]
        public void AnAsynchronousLoadAnswersWhatLoadAnswers()
        {
            AssetBundle bundle = AssetBundle.CreateFromFile(BundleProbe.WriteBundleFile("async", false));
            AssetBundleRequest request = bundle.LoadAsync("Ice", typeof(PhysicMaterial));
            Assert.IsTrue(BundleProbe.StepUntil(() => request.isDone));
            Assert.IsTrue(request.asset is PhysicMaterial);
            Assert.IsTrue(ReferenceEquals(bundle.Load("Ice", typeof(PhysicMaterial)), request.asset), "the same twin");
            Assert.IsTrue(bundle.LoadAsync("Ice", typeof(TextAsset)).asset == null, "the type is the asset's");
            Assert.Throws<NullReferenceException>(() => { var unused = new AssetBundleRequest().asset; });
            bundle.Unload(true);
        }

        [Test]
        public void UnloadingKeepsOrDestroysTheLoadedAssetsAndEndsTheBundle()
        {
            AssetBundle kept = AssetBundle.CreateFromFile(BundleProbe.WriteBundleFile("kept", false));
            var keptReadme = (TextAsset)kept.Load("Readme");
            kept.Unload(false);
            Assert.IsTrue(kept == null, "the bundle object is gone");
            Assert.IsTrue(keptReadme != null, "the loaded asset stays");
            Assert.AreEqual(BundleProbe.ReadmeText, keptReadme.text);
            Object.DestroyImmediate(keptReadme, true);

            AssetBundle dropped = AssetBundle.CreateFromFile(BundleProbe.WriteBundleFile("dropped", false));
            Object droppedReadme = dropped.Load("Readme");
            dropped.Unload(true);
            Assert.IsTrue(droppedReadme == null, "destroyed with its bundle");

            Action[] uses = {
                () => { var unused = dropped.mainAsset; },
                () => dropped.Contains("Readme"),
                () => dropped.Load("Readme"),
                () => dropped.LoadAll(),
                () => dropped.LoadAsync("Readme", typeof(Object)),
                () => dropped.Unload(false),
            };
            for (int i = 0; i < uses.Length; ++i)
                ThrowsNullReference(uses[i], "", "use " + i + " of a gone bundle");
        }
    }
}
