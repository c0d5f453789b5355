using System.Globalization;
using VektuEngine;

namespace VektuDemo
{
    // The terrain level's surveyor: in its third frame, once the terrain has been drawn twice,
    // asks for a screenshot, logs the active terrain's height at a place of the level and where
    // the middle of each tree's crown lands on the screen, and a few frames later loads the
    // next level.
    public class Surveyor : MonoBehaviour
    {
        const int kFrameOfThePicture = 3;
        const int kLevelFrames = 10;
        const string kFileName = "DemoTerrain.png";
        const float kSampleX = 23.4f;
        const float kSampleZ = 17.8f;
        // The crown spans 3 m to 8 m above the tree's foot.
        const float kCrownMiddleHeight = 5f;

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
            LogTreesOnScreen(terrain, corner);
        }

        static void LogTreesOnScreen(Terrain terrain, Vector3 corner)
        {
            Camera camera = Camera.main;
            if (camera == null)
                return;
            TreeInstance[] trees = terrain.terrainData.treeInstances;
            Vector3 size = terrain.terrainData.size;
            for (int i = 0; i < trees.Length; ++i)
            {
                Vector3 foot = new Vector3(corner.x + trees[i].position.x * size.x, 0,
                                           corner.z + trees[i].position.z * size.z);
                foot.y = corner.y + terrain.SampleHeight(foot);
                Vector3 crown = foot + new Vector3(0, kCrownMiddleHeight * trees[i].heightScale, 0);
                Vector3 screen = camera.WorldToScreenPoint(crown);
                Debug.Log("Surveyor: tree " + i + "'s crown on screen at x " + Format(screen.x) +
                          " y " + Format(screen.y));
            }
        }

        static string Format(float value)
        {
            return value.ToString("F4", CultureInfo.InvariantCulture);
        }
    }
}
