using System;
using System.IO;
using System.Runtime.InteropServices;
using VektuEngine;
using VektuTesting;

namespace VektuTests.Bundles
{
    // The script front of the bundle disk cache, over the real cache in the program's own
    // Library folder. Each test starts with no cache folder and fresh caching managers.
    public class CachingTests
    {
        const int MaxExpirationDelay = 12960000;

        static string CacheRoot
        {
            get { return Path.Combine(BundleProbe.LibraryFolder(), "VektuCache"); }
        }

        public CachingTests()
        {
            BundleProbe.ReleaseCaches();
            if (Directory.Exists(CacheRoot))
                Directory.Delete(CacheRoot, true);
        }

        static int Now()
        {
            return (int)DateTimeOffset.UtcNow.ToUnixTimeSeconds();
        }

        // A download is cached only once the cache's index is read, which a thread does.
        static void WaitForTheCacheIndex()
        {
            Assert.IsTrue(BundleProbe.StepUntil(() => Caching.ready), "the index of an empty cache is read");
        }

        [Test]
        public void CacheIndexHasTheNativeRecordsLayout()
        {
            Assert.AreEqual(16, Marshal.SizeOf(typeof(CacheIndex)), "an 8-byte string reference first");
            Assert.AreEqual(0, (int)Marshal.OffsetOf(typeof(CacheIndex), "name"));
            Assert.AreEqual(8, (int)Marshal.OffsetOf(typeof(CacheIndex), "bytesUsed"));
            Assert.AreEqual(12, (int)Marshal.OffsetOf(typeof(CacheIndex), "expires"));
        }

        [Test]
        public void DeletingAndVersionQueriesAreUnsupportedForEveryURL()
        {
            string cached = BundleProbe.ServeBundle("stubbed");
            WaitForTheCacheIndex();
            var www = WWW.LoadFromCacheOrDownload(cached, 4);
            Assert.IsTrue(BundleProbe.PumpUntilDone(www));
            AssetBundle bundle = www.assetBundle;
            Assert.IsTrue(Caching.IsVersionCached(cached, 4));
            foreach (string url in new[] { null, "", "http://127.0.0.1:1/none.bundle", cached })
            {
                Assert.IsFalse(Caching.DeleteFromCache(url), url);
                Assert.AreEqual(-1, Caching.GetVersionFromCache(url), url);
            }
            Assert.IsTrue(Caching.IsVersionCached(cached, 4), "nothing was deleted");
            bundle.Unload(true);
            www.Dispose();
        }

        [Test]
        public void TheSpaceGettersComeInPairsAndTheSettingsReachTheCurrentCache()
        {
            Assert.IsTrue(Caching.enabled);
            WaitForTheCacheIndex();
            Assert.AreEqual(long.MaxValue, Caching.maximumAvailableDiskSpace, "no limit at first");
            Caching.maximumAvailableDiskSpace = 1000;
            Assert.AreEqual(1000L, Caching.maximumAvailableDiskSpace);
            Assert.AreEqual(0L, Caching.spaceUsed);
            Assert.AreEqual(1000L, Caching.spaceFree);

            string url = BundleProbe.ServeBundle("spaced");
            Caching.maximumAvailableDiskSpace = 1L << 30;
            var www = WWW.LoadFromCacheOrDownload(url, 1);
            Assert.IsTrue(BundleProbe.PumpUntilDone(www));
            AssetBundle bundle = www.assetBundle;
            Assert.IsTrue(Caching.spaceUsed > 0, "the cached bundle counts");
            Assert.AreEqual(Caching.spaceUsed, Caching.spaceOccupied);
            Assert.AreEqual(Caching.spaceFree, Caching.spaceAvailable);
            Assert.AreEqual((1L << 30) - Caching.spaceUsed, Caching.spaceFree);
            bundle.Unload(true);
            www.Dispose();

            Assert.AreEqual(MaxExpirationDelay, Caching.expirationDelay);
            Caching.expirationDelay = 3600;
            Assert.AreEqual(3600, Caching.expirationDelay);
            BundleProbe.BeginConsole();
            Caching.expirationDelay = MaxExpirationDelay + 1;
            Assert.IsTrue(BundleProbe.EndConsole().Length > 0, "too long a delay is reported");
            Assert.AreEqual(MaxExpirationDelay, Caching.expirationDelay, "and cut to the largest");

            Caching.enabled = false;
            Assert.IsFalse(Caching.enabled);
            Caching.enabled = true;
        }

        [Test]
        public void TheIndexListsCacheFoldersWithTheLow32BitsOfTheirBytes()
        {
            Assert.AreEqual(0, Caching.index.Length, "no cache folder yet");
            Directory.CreateDirectory(Path.Combine(CacheRoot, "Shared"));
            Directory.CreateDirectory(Path.Combine(CacheRoot, "Other"));
            BundleProbe.ReleaseCaches();
            CacheIndex[] caches = Caching.index;
            Assert.AreEqual(2, caches.Length);
            Assert.AreEqual("Other", caches[0].name, "in the order of their names");
            Assert.AreEqual("Shared", caches[1].name);
            Assert.AreEqual(0, caches[1].bytesUsed);
            int expected = Now() + MaxExpirationDelay;
            Assert.IsTrue(Math.Abs(caches[1].expires - expected) < 60, caches[1].expires.ToString());

            long[][] sizes = {
                // faked used bytes, what the index reports
                new[] { 3L << 30, unchecked((int)(3L << 30)) },
                new[] { (1L << 32) + 5, 5 },
            };
            foreach (long[] size in sizes)
            {
                BundleProbe.ReleaseCaches();
                Assert.IsTrue(BundleProbe.AddUsedBytes("Shared", size[0]));
                Assert.AreEqual((int)size[1], Caching.index[1].bytesUsed, size[0].ToString());
            }
        }

        [Test]
        public void ACachedDownloadIsCachedAtItsVersionUntilTheCacheIsCleaned()
        {
            string url = BundleProbe.ServeBundle("versioned");
            Assert.IsFalse(Caching.IsVersionCached(url, 2));
            Assert.IsFalse(Caching.MarkAsUsed(url, 2), "not cached");
            WaitForTheCacheIndex();
            var www = WWW.LoadFromCacheOrDownload(url, 2);
            Assert.IsTrue(BundleProbe.PumpUntilDone(www));
            AssetBundle bundle = www.assetBundle;
            Assert.IsNotNull(bundle);
            Assert.IsTrue(Caching.IsVersionCached(url, 2));
            Assert.IsFalse(Caching.IsVersionCached(url, 3), "another version");
            Assert.IsTrue(Caching.MarkAsUsed(url, 2));
            Assert.IsFalse(Caching.MarkAsUsed(url, 3));

            BundleProbe.BeginConsole();
            Assert.IsFalse(Caching.CleanCache(), "the loaded bundle's files are in use");
            BundleProbe.EndConsole();
            Assert.IsTrue(Caching.IsVersionCached(url, 2));
            bundle.Unload(true);
            www.Dispose();
            Assert.IsTrue(Caching.CleanCache());
            Assert.IsFalse(Caching.IsVersionCached(url, 2));
        }

        [Test]
        public void ANamedCacheIsOneFolderNameOfTheCacheRoot()
        {
            string outside = Path.Combine(BundleProbe.LibraryFolder(), "x");
            Directory.CreateDirectory(outside);
            File.WriteAllText(Path.Combine(outside, "keep"), "keep");
            Directory.CreateDirectory(Path.Combine(CacheRoot, "Other"));
            foreach (string name in new[] { "../x", "Other/../../x", outside, "..", "" })
            {
                BundleProbe.BeginConsole();
                Assert.IsFalse(Caching.CleanNamedCache(name), name);
                Assert.IsTrue(BundleProbe.EndConsole().Contains("Cannot clean the cache"), name);
            }
            Assert.IsTrue(File.Exists(Path.Combine(outside, "keep")), "nothing outside the cache went");
            Assert.IsTrue(Directory.Exists(Path.Combine(CacheRoot, "Other")));
            Assert.IsTrue(Caching.CleanNamedCache("Other"));
            Assert.IsFalse(Directory.Exists(Path.Combine(CacheRoot, "Other")));
        }
    }
}
