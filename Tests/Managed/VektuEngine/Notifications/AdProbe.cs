using System.Runtime.CompilerServices;

namespace VektuTests.Notifications
{
    // An ad service whose ads load, fail and act when a test says so (AdProbes.cpp), acting on
    // the ads made last.
    static class AdProbe
    {
        // The scripted service and a shell that records pauses; the pause record emptied.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void InstallScriptedAds();
        // No ad service: the ad classes are missing.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RemoveAds();
        // The pauses and resumes so far, as "P" and "R".
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string GetPauses();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void LoadBanner();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void FailBanner(int code, string description, string reason);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool BeginBannerAction();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool BannerIsOnGLView();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void LoadInterstitial();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UnloadInterstitial();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void FailInterstitial(int code, string description, string reason);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetPresentationCount();
        // The service's banners whose records are not deleted yet.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetLiveBannerCount();
        // What the app shell does once a frame: deletes the records given up on other threads.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RunQueuedDeletions();
    }
}
