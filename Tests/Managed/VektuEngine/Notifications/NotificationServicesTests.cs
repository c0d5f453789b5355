using System;
using System.Reflection;
using VektuEngine;
using VektuTesting;

namespace VektuTests.Notifications
{
    public class NotificationServicesTests
    {
        public NotificationServicesTests()
        {
            NotificationProbe.InstallServices();
            NotificationServices.ClearLocalNotifications();
            NotificationServices.ClearRemoteNotifications();
            NotificationServices.UnregisterForRemoteNotifications();
        }

        [Test]
        public void IndicesAreCheckedAgainstTheCounts()
        {
            Assert.AreEqual(0, NotificationServices.localNotificationCount);
            foreach (int index in new[] { -1, 0, 1 })
            {
                Assert.AreEqual("Index out of bounds.",
                    Assert.Throws<VektuException>(() => NotificationServices.GetLocalNotification(index)).Message);
                Assert.Throws<VektuException>(() => NotificationServices.GetRemoteNotification(index));
            }
            NotificationProbe.DeliverLocal("one", 1);
            Assert.AreEqual("one", NotificationServices.GetLocalNotification(0).alertBody);
            Assert.Throws<VektuException>(() => NotificationServices.GetLocalNotification(1));
        }

        [Test]
        public void ReceivedLocalNotificationsAreCopiesInArrivalOrder()
        {
            NotificationProbe.DeliverLocal("first", 1);
            NotificationProbe.DeliverLocal("second", 2);
            LocalNotification[] received = NotificationServices.localNotifications;
            Assert.AreEqual(2, received.Length);
            Assert.AreEqual("second", received[1].alertBody);
            received[0].alertBody = "changed";
            Assert.AreEqual("first", NotificationServices.GetLocalNotification(0).alertBody);
            NotificationServices.ClearLocalNotifications();
            Assert.AreEqual(0, NotificationServices.localNotificationCount);
            Assert.AreEqual(2, received[1].applicationIconBadgeNumber, "held copies stay valid");
        }

        [Test]
        public void ScheduleCancelAndPresentReachTheScheduler()
        {
            var a = new LocalNotification { alertBody = "a" };
            var b = new LocalNotification { alertBody = "b" };
            NotificationServices.ScheduleLocalNotification(a);
            NotificationServices.ScheduleLocalNotification(b);
            NotificationServices.ScheduleLocalNotification(null);
            LocalNotification[] scheduled = NotificationServices.scheduledLocalNotifications;
            Assert.AreEqual(2, scheduled.Length);
            Assert.AreEqual("b", scheduled[1].alertBody);
            NotificationServices.CancelLocalNotification(a);
            Assert.AreEqual(1, NotificationServices.scheduledLocalNotifications.Length);
            int presented = NotificationProbe.GetPresentedCount();
            NotificationServices.PresentLocalNotificationNow(b);
            Assert.AreEqual(presented + 1, NotificationProbe.GetPresentedCount());
            NotificationServices.CancelAllLocalNotifications();
            Assert.AreEqual(0, NotificationServices.scheduledLocalNotifications.Length);
        }

        [Test]
        public void RegistrationClearsTokenAndErrorUntilTheAnswer()
        {
            NotificationProbe.DeliverError("");
            Assert.AreEqual("unknown error", NotificationServices.registrationError);
            NotificationServices.RegisterForRemoteNotificationTypes(RemoteNotificationType.Alert | RemoteNotificationType.Badge);
            Assert.IsNull(NotificationServices.deviceToken);
            Assert.IsNull(NotificationServices.registrationError);
            Assert.AreEqual(RemoteNotificationType.Alert | RemoteNotificationType.Badge,
                NotificationServices.enabledRemoteNotificationTypes);
            NotificationProbe.DeliverToken(32);
            byte[] token = NotificationServices.deviceToken;
            Assert.AreEqual(32, token.Length);
            Assert.AreEqual((byte)21, token[3]);
            token[3] = 0;
            Assert.AreEqual((byte)21, NotificationServices.deviceToken[3], "each read is a new copy");
            NotificationServices.UnregisterForRemoteNotifications();
            Assert.IsNull(NotificationServices.deviceToken);
            Assert.AreEqual(RemoteNotificationType.None, NotificationServices.enabledRemoteNotificationTypes);
        }

        [Test]
        public void DestroyedObjectsAnswerAsWithoutARecord()
        {
            var notification = new LocalNotification { alertBody = "x", applicationIconBadgeNumber = 3 };
            MethodInfo destroy = typeof(LocalNotification).GetMethod("Destroy", BindingFlags.NonPublic | BindingFlags.Instance);
            destroy.Invoke(notification, null);
            destroy.Invoke(notification, null);
            Assert.IsNull(notification.alertBody);
            Assert.AreEqual(0, notification.applicationIconBadgeNumber);
            Assert.IsFalse(notification.hasAction);
            Assert.IsNull(notification.userInfo);
            notification.alertBody = "ignored";
            NotificationServices.ScheduleLocalNotification(notification);
            Assert.AreEqual(0, NotificationServices.scheduledLocalNotifications.Length);

            NotificationProbe.DeliverPayload("{\"aps\":{\"alert\":\"a\"}}");
            RemoteNotification remote = NotificationServices.GetRemoteNotification(0);
            MethodInfo destroyRemote = typeof(RemoteNotification).GetMethod("Destroy", BindingFlags.NonPublic | BindingFlags.Instance);
            destroyRemote.Invoke(remote, null);
            destroyRemote.Invoke(remote, null);
            Assert.IsNull(remote.alertBody);
            Assert.IsNull(remote.userInfo);
        }

        [Test]
        public void FinalisersFreeTheRecords()
        {
            NotificationProbe.DeliverLocal("gone", 1);
            for (int i = 0; i < 100; ++i)
                new LocalNotification { alertBody = "temporary" };
            NotificationServices.GetLocalNotification(0);
            GC.Collect();
            GC.WaitForPendingFinalizers();
            Assert.AreEqual(1, NotificationServices.localNotificationCount);
        }
    }
}
