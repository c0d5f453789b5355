using System.Runtime.CompilerServices;
using VektuEngine;

namespace VektuBench.Ads
{
    // The script side of the ad state pair: ten banners, each asked for loaded, visible,
    // actionInProgress and error through the bindings, beside the same number of calls to an
    // empty internal call that takes the banner and answers false.
    public static class AdStateBench
    {
        public const int Banners = 10;
        static ADBannerView[] s_Banners;
        static int s_LastCount;

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool EmptyQuery(ADBannerView banner);

        public static void MakeBanners()
        {
            s_Banners = new ADBannerView[Banners];
            for (int i = 0; i < Banners; ++i)
            {
                s_Banners[i] = new ADBannerView();
                s_Banners[i].Show();
            }
        }

        public static void QueryBindings()
        {
            int count = 0;
            foreach (ADBannerView banner in s_Banners)
            {
                if (banner.loaded)
                    ++count;
                if (banner.visible)
                    ++count;
                if (banner.actionInProgress)
                    ++count;
                if (banner.error != null)
                    ++count;
            }
            s_LastCount = count;
        }

        public static void QueryEmptyInternalCall()
        {
            int count = 0;
            foreach (ADBannerView banner in s_Banners)
            {
                if (EmptyQuery(banner))
                    ++count;
                if (EmptyQuery(banner))
                    ++count;
                if (EmptyQuery(banner))
                    ++count;
                if (EmptyQuery(banner))
                    ++count;
            }
            s_LastCount = count;
        }

        public static int lastCount
        {
            get { return s_LastCount; }
        }
    }
}
