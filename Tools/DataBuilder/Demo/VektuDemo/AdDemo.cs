using VektuEngine;

namespace VektuDemo
{
    // Shows a banner stuck to the bottom and sized for the orientation, logs where it landed once
    // its ad loads, then presents an interstitial and logs how long it was shown and how many
    // frames ran meanwhile (the player is paused while it is shown). With afterStart it begins only
    // once the menu's Start has been pressed, a break in the play: the ads come a second after
    // they are asked for, and would otherwise cover the menu and take its taps whenever the menu
    // takes longer than that to use.
    public class AdDemo : MonoBehaviour
    {
        public bool afterStart;

        ADBannerView m_Banner;
        ADInterstitialAd m_Interstitial;
        float m_PresentedAt;
        int m_PresentedFrame;
        bool m_Presented;
        bool m_Done;

        void Start()
        {
            if (!afterStart)
                ShowBanner();
        }

        void Update()
        {
            if (m_Done)
                return;
            if (m_Banner == null)
            {
                if (DemoMenu.pressedInFrame >= 0)
                    ShowBanner();
                return;
            }
            if (m_Interstitial == null)
            {
                if (m_Banner.loaded)
                    LogBannerAndMakeInterstitial();
                return;
            }
            if (!m_Presented)
            {
                if (m_Interstitial.loaded && m_Interstitial.Present())
                {
                    m_Presented = true;
                    m_PresentedAt = Time.realtimeSinceStartup;
                    m_PresentedFrame = Time.frameCount;
                }
                return;
            }
            if (m_Interstitial.loaded)
                return;
            float shown = Time.realtimeSinceStartup - m_PresentedAt;
            int frames = Time.frameCount - m_PresentedFrame;
            Debug.Log("AdDemo: interstitial shown for " + shown.ToString("F1") + " s, " + frames +
                      " frames while shown");
            m_Done = true;
        }

        void ShowBanner()
        {
            m_Banner = new ADBannerView();
            m_Banner.autoSize = true;
            m_Banner.autoPosition = ADPosition.Bottom;
            m_Banner.Show();
        }

        void LogBannerAndMakeInterstitial()
        {
            Vector2 position = m_Banner.position;
            Vector2 size = ADBannerView.GetSizeFromSizeIdentifier(m_Banner.currentSizeIdentifier);
            Debug.Log("AdDemo: banner at " + position.x + " " + position.y + " size " + size.x + " " +
                      size.y + ", loaded " + m_Banner.loaded + ", visible " + m_Banner.visible);
            m_Interstitial = new ADInterstitialAd();
        }
    }
}
