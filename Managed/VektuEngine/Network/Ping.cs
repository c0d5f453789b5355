using System;
using System.Runtime.CompilerServices;

namespace VektuEngine
{
    // A ping of one address, run away from the scripts; poll isDone, then read the time.
    public sealed class Ping
    {
#pragma warning disable 169
        IntPtr pingWrapper;
#pragma warning restore 169

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Ping(string address);

        ~Ping()
        {
            DestroyPing();
        }

        // Releases the native ping once; later calls do nothing.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void DestroyPing();

        public extern bool isDone
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // Milliseconds, -1 until the ping is done or when it failed.
        public extern int time
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern string ip
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }
    }
}
