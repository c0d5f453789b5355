using VektuEngine;
using VektuTesting;

namespace VektuTests.Devices
{
    public class LocationTests
    {
        const string NotRunningLine =
            "Location service updates are not enabled. Check Handheld.locationServiceStatus before querying last location.\n";

        public LocationTests()
        {
            DeviceProbe.Restart();
        }

        [Test]
        public void TheServiceAndCompassAreOneObjectEach()
        {
            Assert.IsTrue(ReferenceEquals(Input.location, Input.location));
            Assert.IsTrue(ReferenceEquals(Input.compass, Input.compass));
        }

        [Test]
        public void StartsAskForTheirAccuracyAndDistanceWithTenMetresByDefault()
        {
            Input.location.Start();
            Assert.AreEqual(10.0, DeviceProbe.LastStartAccuracy());
            Assert.AreEqual(10.0, DeviceProbe.LastStartDistanceFilter());
            Input.location.Start(25);
            Assert.AreEqual(25.0, DeviceProbe.LastStartAccuracy());
            Assert.AreEqual(10.0, DeviceProbe.LastStartDistanceFilter());
            Input.location.Start(100, 50);
            Assert.AreEqual(100.0, DeviceProbe.LastStartAccuracy());
            Assert.AreEqual(50.0, DeviceProbe.LastStartDistanceFilter());
            iPhoneSettings.StartLocationServiceUpdates();
            Assert.AreEqual(10.0, DeviceProbe.LastStartAccuracy(), "the older class: the same defaults");
            Assert.AreEqual(10.0, DeviceProbe.LastStartDistanceFilter());
            iPhoneSettings.StartLocationServiceUpdates(30);
            Assert.AreEqual(30.0, DeviceProbe.LastStartAccuracy());
            Assert.AreEqual(10.0, DeviceProbe.LastStartDistanceFilter());
        }

        [Test]
        public void AFixRunsTheServiceAndAStopHoldsEvenBeforeIt()
        {
            LocationService location = Input.location;
            Assert.AreEqual(LocationServiceStatus.Stopped, location.status);
            location.Start();
            Assert.AreEqual(LocationServiceStatus.Initializing, location.status);
            location.Stop();
            DeviceProbe.FeedFix(1, 2, 3);
            DeviceProbe.Deliver();
            Assert.AreEqual(LocationServiceStatus.Stopped, location.status, "stopped before the first fix");

            location.Start();
            DeviceProbe.FeedFix(52.5F, 13.25F, 1.7e9);
            DeviceProbe.Deliver();
            Assert.AreEqual(LocationServiceStatus.Running, location.status);
            Assert.AreEqual(LocationServiceStatus.Running, iPhoneSettings.locationServiceStatus);
            DeviceProbe.BeginConsole();
            LocationInfo last = location.lastData;
            Assert.AreEqual("", DeviceProbe.EndConsole(), "running: no notice");
            Assert.AreEqual(52.5F, last.latitude);
            Assert.AreEqual(13.25F, last.longitude);
            Assert.AreEqual(5.0F, last.horizontalAccuracy);
            Assert.AreEqual(1.7e9, last.timestamp);
            Assert.AreEqual(52.5F, iPhoneInput.lastLocation.latitude);

            location.Stop();
            Assert.AreEqual(LocationServiceStatus.Stopped, location.status);
            DeviceProbe.BeginConsole();
            Assert.AreEqual(13.25F, location.lastData.longitude, "answered anyway");
            Assert.AreEqual(NotRunningLine, DeviceProbe.EndConsole());
        }

        [Test]
        public void TheLastLocationBeforeAnyUpdateIsZeroWithTheNotice()
        {
            DeviceProbe.BeginConsole();
            LocationInfo legacy = iPhoneInput.lastLocation;
            LocationInfo current = Input.location.lastData;
            Assert.AreEqual(NotRunningLine + NotRunningLine, DeviceProbe.EndConsole());
            Assert.AreEqual(0.0, legacy.timestamp);
            Assert.AreEqual(0.0F, legacy.latitude);
            Assert.AreEqual(0.0F, current.altitude);
        }

        [Test]
        public void AnErrorFailsLocationAndCompass()
        {
            Input.compass.enabled = true;
            Input.location.Start();
            DeviceProbe.FeedHeading(10, 20);
            DeviceProbe.Deliver();
            Assert.IsTrue(Input.compass.enabled);
            DeviceProbe.FeedError();
            DeviceProbe.Deliver();
            Assert.AreEqual(LocationServiceStatus.Failed, Input.location.status);
            Assert.IsFalse(Input.compass.enabled);
            Assert.AreEqual(10.0F, Input.compass.magneticHeading, "the last heading stays");
        }

        [Test]
        public void HeadingsAreTurnedWithTheScreen()
        {
            Compass compass = Input.compass;
            compass.enabled = true;
            Assert.IsFalse(compass.enabled, "no heading yet");
            DeviceProbe.TurnScreen((int)iPhoneScreenOrientation.LandscapeLeft);
            DeviceProbe.FeedHeading(10, 20);
            DeviceProbe.Deliver();
            Assert.IsTrue(compass.enabled);
            Assert.AreEqual(100.0F, compass.magneticHeading);
            Assert.AreEqual(110.0F, compass.trueHeading);
            Assert.AreEqual(new Vector3(10, 20, 30), compass.rawVector);
            Assert.AreEqual(1.6e9, compass.timestamp);
            compass.enabled = false;
            Assert.IsFalse(compass.enabled);
        }

        [Test]
        public void ADesktopHasAFailingServiceAndNoCompass()
        {
            DeviceProbe.UseNoLocationService();
            Assert.IsFalse(Input.location.isEnabledByUser);
            Assert.IsFalse(iPhoneSettings.locationServiceEnabledByUser);
            Input.location.Start();
            Assert.AreEqual(LocationServiceStatus.Initializing, Input.location.status);
            DeviceProbe.Deliver();
            Assert.AreEqual(LocationServiceStatus.Failed, Input.location.status);
            Input.compass.enabled = true;
            DeviceProbe.Deliver();
            Assert.IsFalse(Input.compass.enabled);
            Assert.AreEqual(0.0F, Input.compass.magneticHeading);
        }
    }
}
