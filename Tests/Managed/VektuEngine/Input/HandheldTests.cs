using VektuEngine;
using VektuTesting;

namespace VektuTests.Devices
{
    public class HandheldTests
    {
        public HandheldTests()
        {
            DeviceProbe.Restart();
        }

        [Test]
        public void MoviesAnswerTrueInEveryForm()
        {
            Assert.IsTrue(Handheld.PlayFullScreenMovie("intro.mp4"));
            Assert.IsTrue(Handheld.PlayFullScreenMovie("intro.mp4", Color.red));
            Assert.IsTrue(Handheld.PlayFullScreenMovie("intro.mp4", Color.red, FullScreenMovieControlMode.CancelOnTouch));
            Assert.IsTrue(Handheld.PlayFullScreenMovie("http://localhost/a.mp4", Color.white,
                                                       FullScreenMovieControlMode.NoControls,
                                                       FullScreenMovieScalingMode.Fill));
            Assert.IsTrue(Handheld.PlayFullScreenMovie(null), "an empty path is dropped");
            iPhoneUtils.PlayMovie("intro.mp4", Color.black);
            iPhoneUtils.PlayMovieURL("http://localhost/a.mp4", Color.black, iPhoneMovieControlMode.MinimalControls);
        }

        [Test]
        public void SettingTheVerticalOrientationTurnsTheScreenAtOnce()
        {
            Assert.IsTrue(iPhoneSettings.verticalOrientation);
            iPhoneSettings.verticalOrientation = false;
            Assert.AreEqual(iPhoneScreenOrientation.LandscapeLeft, iPhoneSettings.screenOrientation);
            Assert.IsFalse(iPhoneSettings.verticalOrientation);
            Assert.AreEqual(480, DeviceProbe.ScreenWidth(), "width and height swap");
            Assert.AreEqual(320, DeviceProbe.ScreenHeight());
            Assert.AreEqual((int)iPhoneScreenOrientation.LandscapeLeft, DeviceProbe.RequestedOrientation(),
                            "the view is to follow");

            iPhoneSettings.verticalOrientation = true;
            Assert.AreEqual(iPhoneScreenOrientation.Portrait, iPhoneSettings.screenOrientation);
            Assert.AreEqual(320, DeviceProbe.ScreenWidth());

            foreach (iPhoneScreenOrientation other in new[] { iPhoneScreenOrientation.LandscapeRight,
                                                              iPhoneScreenOrientation.PortraitUpsideDown })
            {
                DeviceProbe.TurnScreen((int)other);
                Assert.IsFalse(iPhoneSettings.verticalOrientation, other.ToString());
                iPhoneSettings.verticalOrientation = false;
                Assert.AreEqual(iPhoneScreenOrientation.LandscapeLeft, iPhoneSettings.screenOrientation,
                                "false always chooses landscape left");
            }
        }

        [Test]
        public void TheScreenOrientationSetIsAskedForAndAppliedLater()
        {
            iPhoneSettings.screenOrientation = iPhoneScreenOrientation.LandscapeRight;
            Assert.AreEqual((int)iPhoneScreenOrientation.LandscapeRight, DeviceProbe.RequestedOrientation());
            Assert.AreEqual(iPhoneScreenOrientation.Portrait, iPhoneSettings.screenOrientation, "not yet shown");
            iPhoneSettings.screenOrientation = iPhoneScreenOrientation.AutoRotation;
            Assert.AreEqual((int)iPhoneScreenOrientation.AutoRotation, DeviceProbe.RequestedOrientation());
            iPhoneSettings.screenOrientation = (iPhoneScreenOrientation)9;
            Assert.AreEqual(0, DeviceProbe.RequestedOrientation(), "no orientation asks for none");
        }

        [Test]
        public void TheScreenDarkensWhileTheIdleTimerRuns()
        {
            Assert.IsTrue(iPhoneSettings.screenCanDarken);
            iPhoneSettings.screenCanDarken = false;
            Assert.IsFalse(iPhoneSettings.screenCanDarken);
            iPhoneSettings.screenCanDarken = true;
            Assert.IsTrue(iPhoneSettings.screenCanDarken);
        }

        [Test]
        public void TheOlderClassesAnswerAsTheCurrentOnes()
        {
            Assert.AreEqual(iPhoneGeneration.Unknown, iPhone.generation, "no phone");
            Assert.AreEqual(iPhoneGeneration.Unknown, iPhoneSettings.generation);
            Assert.AreEqual(SystemInfo.deviceUniqueIdentifier, iPhoneSettings.uniqueIdentifier);
            Assert.AreEqual(SystemInfo.deviceName, iPhoneSettings.name);
            Assert.AreEqual(SystemInfo.deviceModel, iPhoneSettings.model);
            Assert.AreEqual(SystemInfo.operatingSystem,
                            iPhoneSettings.systemName + " " + iPhoneSettings.systemVersion);
            Assert.AreEqual(Application.internetReachability, iPhoneSettings.internetReachability);
            Assert.AreEqual(DeviceOrientation.Portrait, iPhoneInput.orientation);
            Assert.IsFalse(Handheld.use32BitDisplayBuffer, "no player settings loaded");
            Handheld.use32BitDisplayBuffer = true;
            Assert.IsFalse(Handheld.use32BitDisplayBuffer);
            Handheld.Vibrate();
            iPhoneUtils.Vibrate();
        }

        [Test]
        public void TheOlderInputClassReadsTheFramesTouchesAndSamples()
        {
            Assert.AreEqual(0, iPhoneInput.touches.Length, "a frame without touches");
            Assert.AreEqual(0, iPhoneInput.accelerationEvents.Length);
            DeviceProbe.TouchDown(3, 50, 60);
            DeviceProbe.Sample(0, 0, -1, 5.0);
            DeviceProbe.Frame();
            DeviceProbe.TouchMove(3, 55, 60);
            DeviceProbe.Frame();
            iPhoneTouch[] touches = iPhoneInput.touches;
            Assert.AreEqual(iPhoneInput.touchCount, touches.Length);
            Assert.AreEqual(1, touches.Length);
            Assert.AreEqual(0, touches[0].fingerId, "the first free slot");
            Assert.AreEqual(new Vector2(55, 420), touches[0].position);
            Assert.AreEqual(new Vector2(5, 0), touches[0].positionDelta);
            Assert.AreEqual(touches[0].positionDelta, touches[0].deltaPosition);
            Assert.AreEqual(touches[0].timeDelta, touches[0].deltaTime);
            Assert.AreEqual(TouchPhase.Moved, touches[0].phase);
            Assert.AreEqual(1, iPhoneInput.accelerationEventCount, "samples stay until a later one");
            Assert.AreEqual(new Vector3(0, 0, -1), iPhoneInput.GetAccelerationEvent(0).acceleration);
            Assert.AreEqual(new Vector3(0, 0, -1), iPhoneInput.acceleration);
            foreach (int index in new[] { -1, 1 })
            {
                VektuException error = Assert.Throws<VektuException>(() => iPhoneInput.GetTouch(index));
                Assert.AreEqual("Index out of bounds.", error.Message);
                error = Assert.Throws<VektuException>(() => iPhoneInput.GetAccelerationEvent(index));
                Assert.AreEqual("Index out of bounds.", error.Message);
            }
            Assert.IsTrue(iPhoneInput.multiTouchEnabled);
        }
    }
}
