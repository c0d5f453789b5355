using System.Globalization;
using VektuEngine;

namespace VektuDemo
{
    // The terrain level's surveyor: in its third frame, once the terrain has been drawn twice,
    // asks for a screenshot, logs the active terrain's height at a place of the level, and a few
    // frames later loads the next level.
    public class Surveyor : MonoBehaviour
    {
        const int kFrameOfThePicture = 3;
        const int kLevelFrames = 10;
        const string kFileName = "DemoTerrain.png";
        const float kSampleX = 23.4f;
        const float kSampleZ = 17.8f;

        int m_Frames;

        void Update()
        {
            ++m_Frames;
            if (m_Frames == kFrameOfThePicture)
                Survey();
            else if (m_Frames == kLevelFrames)
                Application.LoadLevel(Application.loadedLevel + 1);
        }

        void Survey()
        {
            Application.CaptureScreenshot(kFileName);
            Terrain terrain = Terrain.activeTerrain;
            if (terrain == null || terrain.terrainData == null)
            {
                Debug.Log("Surveyor: no terrain to survey");
                return;
            }
            float height = terrain.SampleHeight(new Vector3(kSampleX, 0, kSampleZ));
            Vector3 corner = terrain.GetPosition();
            Debug.Log("Surveyor: SampleHeight at x " + Format(kSampleX) + " z " + Format(kSampleZ) +
                      " = " + Format(height) + " m; terrain at " + Format(corner.x) + " " +
                      Format(corner.y) + " " + Format(corner.z));
        }

        static string Format(float value)
        {
            return value.ToString("F4", CultureInfo.InvariantCulture);
        }
    }
}
