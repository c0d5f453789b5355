using System.Runtime.CompilerServices;

namespace VektuEngine
{
    // Secrets under string keys that outlive the run, kept sealed on disk, never in the plain
    // player preferences. A value that cannot be opened any more (a damaged file, a lost key)
    // reads as missing. Every change is written out at once.
    public sealed class CredentialStore
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool TrySetString(string key, string value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string GetString(string key, string defaultValue);

        public static string GetString(string key)
        {
            return GetString(key, "");
        }

        // False when the value could not be written out; the reason is logged and the value is
        // kept for this run.
        public static bool SetString(string key, string value)
        {
            return TrySetString(key, value);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool HasKey(string key);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DeleteKey(string key);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DeleteAll();
    }
}
