using System;
using System.Collections;
using VektuEngine;
using VektuTesting;

namespace VektuTests.Notifications
{
    public class LocalNotificationTests
    {
        [Test]
        public void FireDateIsStoredInUniversalTime()
        {
            var notification = new LocalNotification();
            DateTime reference = new DateTime(2001, 1, 1, 0, 0, 0, DateTimeKind.Utc);
            Assert.AreEqual(reference.Ticks, notification.fireDate.Ticks, "unset");
            DateTime local = new DateTime(2030, 3, 4, 5, 6, 7, DateTimeKind.Local);
            notification.fireDate = local;
            Assert.AreEqual(local.ToUniversalTime().Ticks, notification.fireDate.Ticks);
            notification.fireDate = reference;
            Assert.AreEqual(reference.Ticks, notification.fireDate.Ticks);
        }

        [Test]
        public void PropertiesReadBackAndNullClearsTexts()
        {
            var notification = new LocalNotification();
            Assert.IsNull(notification.alertBody);
            Assert.IsTrue(notification.hasAction);
            notification.alertBody = "Body";
            notification.alertAction = "Open";
            notification.alertLaunchImage = "launch.png";
            notification.soundName = LocalNotification.defaultSoundName;
            notification.hasAction = false;
            notification.applicationIconBadgeNumber = 5;
            notification.repeatInterval = CalendarUnit.Week;
            notification.timeZone = "Europe/Berlin";
            Assert.AreEqual("Body", notification.alertBody);
            Assert.AreEqual("Open", notification.alertAction);
            Assert.AreEqual("launch.png", notification.alertLaunchImage);
            Assert.IsNotNull(notification.soundName);
            Assert.IsFalse(notification.hasAction);
            Assert.AreEqual(5, notification.applicationIconBadgeNumber);
            Assert.AreEqual(CalendarUnit.Week, notification.repeatInterval);
            Assert.AreEqual("Europe/Berlin", notification.timeZone);
            notification.alertBody = null;
            notification.timeZone = null;
            Assert.IsNull(notification.alertBody);
            Assert.IsNull(notification.timeZone);
        }

        [Test]
        public void RepeatCalendarIgnoresCodesOutsideTheTable()
        {
            var notification = new LocalNotification();
            Assert.AreEqual(CalendarIdentifier.GregorianCalendar, notification.repeatCalendar);
            notification.repeatCalendar = CalendarIdentifier.PersianCalendar;
            notification.repeatCalendar = (CalendarIdentifier)(-1);
            notification.repeatCalendar = (CalendarIdentifier)11;
            Assert.AreEqual(CalendarIdentifier.PersianCalendar, notification.repeatCalendar);
        }

        [Test]
        public void UserInfoRoundTripsAsANewHashtable()
        {
            var notification = new LocalNotification();
            Assert.AreEqual(0, notification.userInfo.Count);
            notification.userInfo = new Hashtable { { "level", "Second" }, { "count", 3 }, { "none", null } };
            IDictionary first = notification.userInfo;
            Assert.AreEqual("Second", first["level"]);
            Assert.AreEqual(3, first["count"]);
            Assert.AreEqual(2, first.Count);
            Assert.IsFalse(object.ReferenceEquals(first, notification.userInfo));
            Assert.Throws<VektuException>(() => notification.userInfo = new Hashtable { { 2, 3 } });
            Assert.AreEqual(2, notification.userInfo.Count, "a refused dictionary leaves the old one");
            notification.userInfo = null;
            Assert.AreEqual(0, notification.userInfo.Count);
        }
    }
}
