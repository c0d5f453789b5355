using VektuEngine;
using VektuTesting;

namespace VektuTests.Notifications
{
    public class ADInterstitialAdTests
    {
        public ADInterstitialAdTests()
        {
            AdProbe.InstallScriptedAds();
        }

        [Test]
        public void AnAdIsPresentedOnceAndThePlayerResumesWhenItUnloads()
        {
            var ad = new ADInterstitialAd();
            Assert.IsFalse(ad.Present(), "before it loads");
            Assert.AreEqual("", AdProbe.GetPauses());
            AdProbe.LoadInterstitial();
            Assert.IsTrue(ad.loaded);
            Assert.IsFalse(ad.visible);
            Assert.IsTrue(ad.Present());
            Assert.IsTrue(ad.visible);
            Assert.IsTrue(ad.Present());
            Assert.AreEqual(1, AdProbe.GetPresentationCount());
            Assert.AreEqual("P", AdProbe.GetPauses());
            AdProbe.UnloadInterstitial();
            Assert.IsFalse(ad.loaded);
            Assert.IsFalse(ad.visible);
            Assert.AreEqual("PR", AdProbe.GetPauses());
            AdProbe.LoadInterstitial();
            Assert.IsTrue(ad.Present());
            Assert.AreEqual(1, AdProbe.GetPresentationCount(), "one presentation per object");
        }

        [Test]
        public void AnAdUnloadedUnshownResumesNothing()
        {
            var ad = new ADInterstitialAd();
            AdProbe.LoadInterstitial();
            AdProbe.UnloadInterstitial();
            Assert.IsFalse(ad.visible);
            Assert.AreEqual("", AdProbe.GetPauses());
        }

        [Test]
        public void ErrorsCrossAsForBanners()
        {
            var ad = new ADInterstitialAd();
            Assert.IsNull(ad.error);
            AdProbe.FailInterstitial(3, "No ad to show", "");
            Assert.AreEqual(3, ad.error.code);
            Assert.AreEqual("No ad to show", ad.error.description);
            Assert.AreEqual("", ad.error.reason);
            AdProbe.LoadInterstitial();
            Assert.IsNull(ad.error);
            Assert.IsFalse(ad.actionInProgress);
        }
    }
}
