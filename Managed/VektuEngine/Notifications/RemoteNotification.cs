using System;
using System.Collections;
using System.Runtime.CompilerServices;

namespace VektuEngine
{
    // A copy of a received push notification; objects come only from NotificationServices.
    public sealed class RemoteNotification
    {
#pragma warning disable 169, 414
        private IntPtr nativeRecord;
#pragma warning restore 169, 414

        private RemoteNotification()
        {
        }

        ~RemoteNotification()
        {
            Destroy();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Destroy();

        public extern string alertBody
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern bool hasAction
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern int applicationIconBadgeNumber
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern string soundName
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // The payload's keys other than "aps", in a new Hashtable on every read.
        public extern IDictionary userInfo
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }
    }
}
