using System.Runtime.InteropServices;
using VektuEngine;
using VektuTesting;

namespace VektuTests.GUI
{
    public class ScreenTests
    {
        public ScreenTests()
        {
            GUIProbe.SetScreenSize(320, 480);
        }

        [Test]
        public void TheScreenReportsTheDevicesSizeDensityAndModes()
        {
            Assert.AreEqual(320, Screen.width);
            Assert.AreEqual(480, Screen.height);
            Assert.AreEqual(160f, Screen.dpi);
            Resolution current = Screen.currentResolution;
            Assert.AreEqual(320, current.width);
            Assert.AreEqual(480, current.height);
            Assert.AreEqual(60, current.refreshRate);
            Assert.AreEqual(0, Screen.resolutions.Length);
            Assert.AreEqual(0, Screen.GetResolution.Length);
            Assert.IsFalse(Screen.fullScreen);
        }

        [Test]
        public void AResolutionIsAppliedAfterTheFrameInTheOrientationsOrderAndSaved()
        {
            Screen.SetResolution(1024, 768, true);
            Assert.AreEqual(320, Screen.width, "the old size until the frame ends");
            GUIProbe.ApplyScreenRequests();
            Assert.AreEqual(768, Screen.width);
            Assert.AreEqual(1024, Screen.height);
            Assert.AreEqual(768, PlayerPrefs.GetInt("Screenmanager Resolution Width"));
            Assert.AreEqual(1024, PlayerPrefs.GetInt("Screenmanager Resolution Height"));
            Assert.AreEqual(0, PlayerPrefs.GetInt("Screenmanager Is Fullscreen mode"));
            Screen.fullScreen = true;
            GUIProbe.ApplyScreenRequests();
            Assert.IsFalse(Screen.fullScreen);
        }

        [Test]
        public void SizesThatAreNotPositiveAreRefusedAndTheSizeKept()
        {
            foreach (int[] size in new[] { new[] { 0, 480 }, new[] { 320, -5 }, new[] { -1, -1 } })
            {
                string console = GUIProbe.Console(() => Screen.SetResolution(size[0], size[1], false));
                GUIProbe.ApplyScreenRequests();
                Assert.IsTrue(console.Contains("not a screen size"), console);
                Assert.AreEqual(320, Screen.width);
                Assert.AreEqual(480, Screen.height);
            }
        }

        [Test]
        public void TheCursorAnswersAreFixedAndTheOrientationBitsAreKept()
        {
            Screen.lockCursor = true;
            Screen.showCursor = false;
            Assert.IsFalse(Screen.lockCursor);
            Assert.IsTrue(Screen.showCursor);
            Screen.autorotateToLandscapeLeft = true;
            Screen.autorotateToPortrait = false;
            Assert.IsTrue(Screen.autorotateToLandscapeLeft);
            Assert.IsFalse(Screen.autorotateToPortrait);
            Assert.IsFalse(Screen.autorotateToLandscapeRight);
            Screen.autorotateToLandscapeLeft = false;
            Assert.IsFalse(Screen.autorotateToLandscapeLeft);
            Screen.orientation = iPhoneScreenOrientation.AutoRotation;
            Assert.AreEqual(iPhoneScreenOrientation.Portrait, Screen.orientation);
        }

        [Test]
        public void TheSleepTimeoutIsTheSystemIdleTimer()
        {
            Screen.sleepTimeout = 30;
            Assert.AreEqual(15, Screen.sleepTimeout);
            Screen.sleepTimeout = SleepTimeout.NeverSleep;
            Assert.AreEqual(-1, Screen.sleepTimeout);
            Screen.sleepTimeout = SleepTimeout.SystemSetting;
            Assert.AreEqual(15, Screen.sleepTimeout);
        }
    }

    public class ResolutionTests
    {
        [Test]
        public void AResolutionHasTheNativeRecordsLayout()
        {
            Assert.AreEqual(16, Marshal.SizeOf(typeof(Resolution)));
            string[] fields = { "m_Width", "m_Height", "m_RefreshRate", "m_Reserved" };
            for (int i = 0; i < fields.Length; i++)
                Assert.AreEqual(4 * i, (int)Marshal.OffsetOf(typeof(Resolution), fields[i]), fields[i]);
            Resolution r = new Resolution { width = 3, height = 4, refreshRate = 50 };
            Assert.AreEqual(3, r.width);
            Assert.AreEqual(4, r.height);
            Assert.AreEqual(50, r.refreshRate);
        }
    }
}
