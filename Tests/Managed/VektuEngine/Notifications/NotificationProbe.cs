using System.Runtime.CompilerServices;

namespace VektuTests.Notifications
{
    // Notifications delivered as the app shell delivers them (NotificationProbes.cpp).
    static class NotificationProbe
    {
        // A recording push service and scheduler, the scheduled list emptied.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void InstallServices();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetPresentedCount();
        // False when the payload reader refuses the text.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool DeliverPayload(string json);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DeliverLocal(string alertBody, int badge);
        // Bytes i * 7.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DeliverToken(int length);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DeliverError(string description);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern object RoundTrip(object value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern System.Collections.Hashtable DictionaryWithUnknownNumberKind();
    }
}
