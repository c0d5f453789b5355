using System;
using System.Diagnostics;
using VektuEngine;
using VektuTesting;
using VektuTests.GameBase;
using Object = VektuEngine.Object;

namespace GameBaseTests
{
    // The loader's map previews and screenshots against the loopback web server.
    public class LoaderRequestsTests
    {
        GameObject holder;
        Loader loader;

        public LoaderRequestsTests()
        {
            foreach (Type type in new[] {typeof(Loader), typeof(Account)})
                BaseProbe.RegisterRuntimeScript(type);
            BaseProbe.UseScreen(64, 48);
        }

        void WithLoader(Action test)
        {
            holder = new GameObject("Loader");
            loader = holder.AddComponent<Loader>();
            loader.account = holder.AddComponent<Account>();
            loader.account.siteUrl = BaseProbe.HttpBase() + "/";
            try
            {
                test();
            }
            finally
            {
                Application.RegisterLogCallbackThreaded(null);
                Bs._Loader = null;
                Object.DestroyImmediate(holder);
            }
        }

        void Serve(Func<bool> condition, string what)
        {
            var clock = Stopwatch.StartNew();
            while (!condition())
            {
                if (clock.ElapsedMilliseconds > 10000)
                    Assert.Fail("Timed out waiting for " + what);
                BaseProbe.PumpWeb(5);
                loader.previewTimer.Update();
            }
        }

        [Test]
        public void ThePreviewUrlReplacesOnlyTheFilesExtension()
        {
            var cases = new[]
            {
                new[] {"http://127.0.0.1/maps/yard.bundle", "http://127.0.0.1/maps/yard.png"},
                new[] {"http://127.0.0.1/maps/yard", "http://127.0.0.1/maps/yard.png"},
                new[] {"http://127.0.0.1/maps/yard.v2.bundle", "http://127.0.0.1/maps/yard.v2.png"},
                new[] {"yard", "yard.png"},
                new[] {"file:///home/ada/maps/dock.vmap", "file:///home/ada/maps/dock.png"},
            };
            foreach (string[] c in cases)
                Assert.AreEqual(c[1], Loader.PreviewUrl(c[0]), c[0]);
        }

        [Test]
        public void APreviewIsKeptUnderItsKeyAndAFailedOneDropped()
        {
            WithLoader(() =>
            {
                Texture2D picture = new Texture2D(4, 2);
                BaseProbe.AddHttpFile("yard.png", picture.EncodeToPNG());
                string base_ = BaseProbe.HttpBase();
                loader.LoadMapPreview("yard", base_ + "/files/yard.bundle");
                loader.LoadMapPreview("unreachable", "http://127.0.0.1:9/maps/missing.bundle");
                Serve(() => loader.previewTimer.Count == 0, "the previews");
                Assert.IsTrue(loader.mapPreviews.ContainsKey("yard"));
                Assert.AreEqual(4, loader.mapPreviews["yard"].width);
                Assert.IsFalse(loader.mapPreviews.ContainsKey("unreachable"));
            });
        }

        [Test]
        public void AScreenshotIsSentWithTheNameAndAPicture()
        {
            WithLoader(() =>
            {
                loader.playerName = "ada";
                // The site data gives the account's folder of the service as the base.
                loader.account.siteUrl = BaseProbe.HttpBase() + "/account/";
                int before = BaseProbe.HttpRequestCount("/account/screenshot");
                loader.UploadScreenshot();
                Serve(() => BaseProbe.HttpRequestCount("/account/screenshot") > before && loader.previewTimer.Count == 0, "the screenshot");
                string body = BaseProbe.LastScreenshotBody();
                Assert.IsTrue(body.Contains("name=\"name\"") && body.Contains("ada"), body);
                Assert.IsTrue(body.Contains("name=\"file\"") && body.Contains("?PNG"), body);
            });
        }
    }
}
