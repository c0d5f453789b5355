using VektuEngine;

namespace VektuDemo
{
    // Takes one picture of what the effects camera sees, once the fountain has been running for
    // a little while, then hands the screen back to the level's own camera: the picture is taken
    // at the end of its frame, so the camera goes off in the next one.
    public class EffectsPhotographer : MonoBehaviour
    {
        const float kPictureTime = 0.4f;
        const string kFileName = "DemoEffects.png";

        bool m_Taken;

        void Update()
        {
            if (m_Taken)
            {
                GetComponent<Camera>().enabled = false;
                enabled = false;
                return;
            }
            if (Time.timeSinceLevelLoad < kPictureTime)
                return;
            m_Taken = true;
            Application.CaptureScreenshot(kFileName);
            Debug.Log("EffectsPhotographer: took " + kFileName);
        }
    }
}
