using VektuEngine;
using VektuTesting;

namespace VektuTests.Notifications
{
    public class ADBannerViewTests
    {
        public ADBannerViewTests()
        {
            AdProbe.InstallScriptedAds();
        }

        [Test]
        public void ABannerGoesOnScreenWithItsFirstAd()
        {
            var banner = new ADBannerView();
            Assert.IsFalse(banner.visible);
            banner.Show();
            Assert.IsTrue(banner.visible);
            Assert.IsFalse(banner.loaded);
            Assert.IsFalse(AdProbe.BannerIsOnGLView());
            AdProbe.LoadBanner();
            Assert.IsTrue(banner.loaded);
            Assert.IsTrue(AdProbe.BannerIsOnGLView());
            banner.Hide();
            Assert.IsFalse(banner.visible);
        }

        [Test]
        public void SizesAndPositionsCrossAsTheServiceHasThem()
        {
            var banner = new ADBannerView();
            banner.currentSizeIdentifier = ADSizeIdentifier.Landscape;
            Assert.AreEqual(ADSizeIdentifier.Landscape, banner.currentSizeIdentifier);
            banner.requiredSizeIdentifiers = new[] { ADSizeIdentifier.Portrait, (ADSizeIdentifier)5 };
            ADSizeIdentifier[] required = banner.requiredSizeIdentifiers;
            Assert.AreEqual(1, required.Length);
            Assert.AreEqual(ADSizeIdentifier.Portrait, required[0]);
            Assert.AreEqual(new Vector2(320, 50), ADBannerView.GetSizeFromSizeIdentifier(ADSizeIdentifier.Portrait));
            Assert.AreEqual(new Vector2(480, 32), ADBannerView.GetSizeFromSizeIdentifier(ADSizeIdentifier.Landscape));
            Assert.AreEqual(Vector2.zero, ADBannerView.GetSizeFromSizeIdentifier((ADSizeIdentifier)9));
            banner.position = new Vector2(4, 8);
            foreach (Vector2 refused in new[] { new Vector2(float.NaN, 1), new Vector2(1, float.PositiveInfinity) })
                banner.position = refused;
            Assert.AreEqual(new Vector2(4, 8), banner.position);
            banner.autoSize = true;
            banner.autoPosition = ADPosition.Bottom;
            Assert.IsTrue(banner.autoSize);
            Assert.AreEqual(ADPosition.Bottom, banner.autoPosition);
            banner.autoPosition = (ADPosition)7;
            Assert.AreEqual((ADPosition)7, banner.autoPosition);
        }

        [Test]
        public void ErrorsCrossWithTheirTextsAndClearWithTheNextAd()
        {
            var banner = new ADBannerView();
            Assert.IsNull(banner.error);
            AdProbe.FailBanner(3, "No ad to show", "Wähle später");
            ADError error = banner.error;
            Assert.AreEqual(3, error.code);
            Assert.AreEqual("No ad to show", error.description);
            Assert.AreEqual("Wähle später", error.reason);
            AdProbe.FailBanner(4, "", "");
            Assert.AreEqual(4, banner.error.code);
            Assert.AreEqual("", banner.error.description);
            Assert.AreEqual("", banner.error.reason);
            AdProbe.LoadBanner();
            Assert.IsNull(banner.error);
        }

        [Test]
        public void AnActionPausesThePlayerUntilCancelled()
        {
            var banner = new ADBannerView();
            AdProbe.LoadBanner();
            Assert.IsTrue(AdProbe.BeginBannerAction());
            Assert.IsTrue(banner.actionInProgress);
            Assert.AreEqual("P", AdProbe.GetPauses());
            banner.CancelAction();
            Assert.IsFalse(banner.actionInProgress);
            Assert.AreEqual("PR", AdProbe.GetPauses());
        }

        // The finaliser runs on its own thread; the records it gives up wait for the main thread,
        // which owns their views and observers.
        [Test]
        public void FinalisedBannersAreDeletedOnTheMainThread()
        {
            const int Dropped = 20;
            CollectAll();
            int before = AdProbe.GetLiveBannerCount();
            DropBanners(Dropped);
            Finalise();
            Assert.AreEqual(before + Dropped, AdProbe.GetLiveBannerCount(), "none deleted on the finaliser's thread");
            AdProbe.RunQueuedDeletions();
            Assert.IsTrue(AdProbe.GetLiveBannerCount() < before + Dropped, "deleted on the main thread");
        }

        static void Finalise()
        {
            System.GC.Collect();
            System.GC.WaitForPendingFinalizers();
        }

        static void CollectAll()
        {
            Finalise();
            AdProbe.RunQueuedDeletions();
        }

        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.NoInlining)]
        static void DropBanners(int count)
        {
            for (int i = 0; i < count; ++i)
                new ADBannerView().Show();
        }

        [Test]
        public void ACallOnANullBannerRaisesBeforeNativeCode()
        {
            ADBannerView banner = null;
            Assert.Throws<System.NullReferenceException>(() => banner.Show());
            Assert.Throws<System.NullReferenceException>(() => { bool loaded = banner.loaded; });
        }
    }
}
