using System;
using System.Collections;
using System.Collections.Generic;
using VektuEngine;

namespace VektuDemo
{
    // Schedules a reminder a second ahead, registers for push notifications and logs what
    // arrives: the reminder, the device token and every push payload.
    public class NotificationDemo : MonoBehaviour
    {
        bool m_TokenLogged;

        void Start()
        {
            var reminder = new LocalNotification();
            reminder.fireDate = DateTime.Now.AddSeconds(1);
            reminder.alertBody = "Demo reminder";
            reminder.userInfo = new Hashtable { { "level", "Second" }, { "count", 3 } };
            NotificationServices.ScheduleLocalNotification(reminder);
            NotificationServices.RegisterForRemoteNotificationTypes(
                RemoteNotificationType.Alert | RemoteNotificationType.Badge | RemoteNotificationType.Sound);
        }

        void Update()
        {
            foreach (LocalNotification local in NotificationServices.localNotifications)
                Debug.Log("Notifications: local \"" + local.alertBody + "\" received, userInfo " +
                          Describe(local.userInfo, " "));
            NotificationServices.ClearLocalNotifications();
            foreach (RemoteNotification push in NotificationServices.remoteNotifications)
                Debug.Log("Notifications: push \"" + push.alertBody + "\" badge " +
                          push.applicationIconBadgeNumber + " userInfo " + Describe(push.userInfo, ", "));
            NotificationServices.ClearRemoteNotifications();
            byte[] token = NotificationServices.deviceToken;
            if (token != null && !m_TokenLogged)
            {
                Debug.Log("Notifications: device token " + token.Length + " bytes");
                m_TokenLogged = true;
            }
        }

        static string Describe(IDictionary values, string separator)
        {
            var pairs = new List<string>();
            foreach (DictionaryEntry entry in values)
                pairs.Add(entry.Key + "=" + entry.Value);
            pairs.Sort(string.CompareOrdinal);
            return string.Join(separator, pairs.ToArray());
        }
    }
}
