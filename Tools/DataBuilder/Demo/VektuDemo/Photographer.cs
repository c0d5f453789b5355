using VektuEngine;

namespace VektuDemo
{
    // The first level's photographer: in its third frame, once the level has been drawn twice,
    // asks for a screenshot of what the main camera draws.
    public class Photographer : MonoBehaviour
    {
        const int kFrameOfThePicture = 3;
        const string kFileName = "DemoFirstLevel.png";

        int m_Frames;

        void Update()
        {
            ++m_Frames;
            if (m_Frames != kFrameOfThePicture)
                return;
            Application.CaptureScreenshot(kFileName);
            Debug.Log("Photographer: took " + kFileName + " in frame " + m_Frames);
        }
    }
}
