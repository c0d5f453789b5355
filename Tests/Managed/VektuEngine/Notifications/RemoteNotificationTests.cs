using System.Collections;
using VektuEngine;
using VektuTesting;

namespace VektuTests.Notifications
{
    public class RemoteNotificationTests
    {
        public RemoteNotificationTests()
        {
            NotificationServices.ClearRemoteNotifications();
        }

        [Test]
        public void PayloadsFillTheRecord()
        {
            Assert.IsTrue(NotificationProbe.DeliverPayload(
                "{\"aps\":{\"alert\":{\"body\":\"Hi\",\"show-view\":false},\"badge\":4,\"sound\":\"s.wav\"},\"id\":5000000000,\"tag\":\"x\"}"));
            Assert.IsTrue(NotificationProbe.DeliverPayload("{\"only\":[1,true]}"));
            Assert.IsFalse(NotificationProbe.DeliverPayload("{\"aps\":{\"badge\":\"4\"}}"));
            Assert.AreEqual(2, NotificationServices.remoteNotificationCount);
            RemoteNotification first = NotificationServices.GetRemoteNotification(0);
            Assert.AreEqual("Hi", first.alertBody);
            Assert.IsFalse(first.hasAction);
            Assert.AreEqual(4, first.applicationIconBadgeNumber);
            Assert.AreEqual("s.wav", first.soundName);
            IDictionary info = first.userInfo;
            Assert.AreEqual(2, info.Count);
            Assert.AreEqual(5000000000L, info["id"]);
            RemoteNotification second = NotificationServices.GetRemoteNotification(1);
            Assert.AreEqual("", second.alertBody);
            Assert.IsTrue(second.hasAction);
            Assert.AreEqual(0, second.applicationIconBadgeNumber);
            ArrayList only = (ArrayList)second.userInfo["only"];
            Assert.AreEqual(true, only[1]);
        }

        [Test]
        public void EachReadGivesNewObjectsWithEqualContents()
        {
            NotificationProbe.DeliverPayload("{\"aps\":{\"alert\":\"same\"}}");
            RemoteNotification[] first = NotificationServices.remoteNotifications;
            RemoteNotification[] second = NotificationServices.remoteNotifications;
            Assert.IsFalse(object.ReferenceEquals(first[0], second[0]));
            Assert.AreEqual(first[0].alertBody, second[0].alertBody);
            Assert.AreEqual(0, first[0].userInfo.Count);
            NotificationServices.ClearRemoteNotifications();
            Assert.AreEqual("same", first[0].alertBody);
        }
    }
}
