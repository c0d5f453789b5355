using System.Reflection;
using VektuEngine;
using VektuTesting;

namespace VektuTests.Notifications
{
    // Without an ad service the ad classes answer as on a system without ads.
    public class AdBindingTests
    {
        public AdBindingTests()
        {
            AdProbe.RemoveAds();
        }

        [Test]
        public void BannerAnswersAsWithoutAdClasses()
        {
            var banner = new ADBannerView();
            banner.Show();
            banner.autoSize = true;
            banner.autoPosition = ADPosition.Bottom;
            banner.position = new Vector2(10, 20);
            banner.position = new Vector2(float.NaN, 1);
            banner.currentSizeIdentifier = ADSizeIdentifier.Landscape;
            banner.requiredSizeIdentifiers = new[] { ADSizeIdentifier.Portrait, (ADSizeIdentifier)5 };
            Assert.IsFalse(banner.loaded);
            Assert.IsFalse(banner.visible);
            Assert.IsFalse(banner.actionInProgress);
            Assert.IsFalse(banner.autoSize);
            Assert.IsNull(banner.error);
            Assert.AreEqual(ADPosition.Manual, banner.autoPosition);
            Assert.AreEqual(Vector2.zero, banner.position);
            Assert.AreEqual(ADSizeIdentifier.Unknown, banner.currentSizeIdentifier);
            Assert.AreEqual(0, banner.requiredSizeIdentifiers.Length);
            Assert.AreEqual(Vector2.zero, ADBannerView.GetSizeFromSizeIdentifier(ADSizeIdentifier.Portrait));
            banner.CancelAction();
            banner.Hide();
        }

        [Test]
        public void InterstitialAnswersAsWithoutAdClasses()
        {
            var ad = new ADInterstitialAd();
            Assert.IsFalse(ad.Present());
            Assert.IsFalse(ad.loaded);
            Assert.IsFalse(ad.visible);
            Assert.IsFalse(ad.actionInProgress);
            Assert.IsNull(ad.error);
            ad.CancelAction();
        }

        [Test]
        public void DestroyedAdsAnswerAsWithoutARecord()
        {
            var banner = new ADBannerView();
            var ad = new ADInterstitialAd();
            foreach (object owner in new object[] { banner, ad })
            {
                MethodInfo destroy = owner.GetType().GetMethod("Destroy", BindingFlags.NonPublic | BindingFlags.Instance);
                destroy.Invoke(owner, null);
                destroy.Invoke(owner, null);
            }
            banner.Show();
            banner.position = new Vector2(1, 2);
            Assert.IsFalse(banner.loaded);
            Assert.IsNull(banner.error);
            Assert.AreEqual(0, banner.requiredSizeIdentifiers.Length);
            Assert.IsFalse(ad.Present());
            Assert.IsNull(ad.error);
        }
    }
}
