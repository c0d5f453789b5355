using System.Runtime.CompilerServices;

namespace VektuEngine
{
    // Scheduling of local notifications, registration for push notifications and the
    // notifications the application received, kept until cleared. Objects handed out are copies.
    public sealed class NotificationServices
    {
        public static extern int localNotificationCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // A bad index raises VektuException.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern LocalNotification GetLocalNotification(int index);

        public static LocalNotification[] localNotifications
        {
            get { return IndexedElements.ToArray<LocalNotification>(localNotificationCount, GetLocalNotification); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ScheduleLocalNotification(LocalNotification notification);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void PresentLocalNotificationNow(LocalNotification notification);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void CancelLocalNotification(LocalNotification notification);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void CancelAllLocalNotifications();

        public static extern LocalNotification[] scheduledLocalNotifications
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern int remoteNotificationCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // A bad index raises VektuException.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern RemoteNotification GetRemoteNotification(int index);

        public static RemoteNotification[] remoteNotifications
        {
            get { return IndexedElements.ToArray<RemoteNotification>(remoteNotificationCount, GetRemoteNotification); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ClearLocalNotifications();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ClearRemoteNotifications();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RegisterForRemoteNotificationTypes(RemoteNotificationType notificationTypes);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UnregisterForRemoteNotifications();

        public static extern RemoteNotificationType enabledRemoteNotificationTypes
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // Null until a registration succeeds; a new array on every read.
        public static extern byte[] deviceToken
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // Null unless the last registration failed.
        public static extern string registrationError
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }
    }
}
