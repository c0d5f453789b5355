using System.Runtime.CompilerServices;

namespace VektuTests.SocialPlatforms
{
    // Internal calls of the social platform tests; their native side is in SocialProbes.cpp.
    static class SocialProbe
    {
        // A new scripted service (available or not) and a system of that version; the queue,
        // the native local user and the achievement cache start empty.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Reset(bool available, string systemVersion);
        // The runtime's offset of a value type's field, -1 when there is none.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int FieldOffset(System.Type type, string field);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void AddPlayer(string alias, string id, bool isFriend);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void AddPhoto(string id, int width, int height);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void AddScore(string category, long value, string player, int rank);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void AddAchievement(string id, double percent);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void AddDescription(string id, string title, int points);
        // The next requests of that operation fail with the error code.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Fail(string operation, int code);
        // The answers of that operation wait until released, in the order asked.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Hold(string operation);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Release(string operation);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int QueueLength();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void WaitIdle();
        // One end of frame: at most one queued callback.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Frame();
        // Frames until nothing is pending; how many ran.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int Settle();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Push(string name, int value);
        // The operations the service was asked for, joined by '|'.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string Requests();
        // "category from count playerScope timeScope ids..." of the last score load.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string LastQuery();
    }
}
