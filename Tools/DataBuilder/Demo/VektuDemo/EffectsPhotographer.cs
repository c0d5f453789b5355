using VektuEngine;

namespace VektuDemo
{
    // Takes one picture of what the effects camera sees, once the fountain has been running for
    // a little while.
    public class EffectsPhotographer : MonoBehaviour
    {
        const float kPictureTime = 0.4f;
        const string kFileName = "DemoEffects.png";

        bool m_Taken;

        void Update()
        {
            if (m_Taken || Time.timeSinceLevelLoad < kPictureTime)
                return;
            m_Taken = true;
            Application.CaptureScreenshot(kFileName);
            Debug.Log("EffectsPhotographer: took " + kFileName);
        }
    }
}
