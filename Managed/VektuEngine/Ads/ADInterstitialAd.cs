using System;
using System.Runtime.CompilerServices;

namespace VektuEngine
{
    // A full-screen ad; the game pauses while it is shown. Each object shows its ad once.
    public sealed class ADInterstitialAd
    {
#pragma warning disable 169, 414
        private IntPtr nativeRecord;
#pragma warning restore 169, 414

        public ADInterstitialAd()
        {
            InitWrapper();
        }

        ~ADInterstitialAd()
        {
            Destroy();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void InitWrapper();

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Destroy();

        // False while no ad has loaded.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool Present();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void CancelAction();

        public extern bool loaded
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // Presented and still loaded.
        public extern bool visible
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern bool actionInProgress
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern ADError error
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }
    }
}
