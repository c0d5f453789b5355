using System.Collections;
using System.Globalization;
using VektuEngine;

namespace VektuDemo
{
    // The first level's script: logs its callbacks, the level's main camera, the main asset of
    // the depot bundle read in place from the data folder and where its hum has got to, moves its object along z by one
    // unit a second, counts frames in a coroutine and, after a number of frames, loads the next
    // level.
    public class Mover : MonoBehaviour
    {
        const int kFramesBeforeNextLevel = 10;
        const int kUpdateThatLogsTheHum = 8;

        int m_Updates;

        void Awake()
        {
            Debug.Log("Mover: Awake");
        }

        void Start()
        {
            Debug.Log("Mover: Start");
            GameObject mainCamera = GameObject.FindWithTag("MainCamera");
            if (mainCamera != null && mainCamera.camera != null)
                Debug.Log("Mover: the main camera is " + mainCamera.name + ", enabled " +
                          mainCamera.camera.enabled);
            else
                Debug.Log("Mover: the level has no main camera");
            LogDepot();
            StartCoroutine(CountFrames());
        }

        void LogDepot()
        {
            AssetBundle depot = AssetBundle.CreateFromFile(Application.dataPath + "/Raw/Depot.raw.bundle");
            if (depot == null)
            {
                Debug.Log("Mover: the depot bundle is missing");
                return;
            }
            Object readme = depot.mainAsset;
            Debug.Log("Mover: the depot's main asset is " + (readme != null ? readme.name : "missing"));
            depot.Unload(true);
        }

        void Update()
        {
            ++m_Updates;
            if (m_Updates == 1)
                Debug.Log("Mover: Update");
            if (m_Updates == kUpdateThatLogsTheHum)
                LogHum();
            transform.position += new Vector3(0.0f, 0.0f, Time.deltaTime);
        }

        void LogHum()
        {
            AudioSource hum = audio;
            Debug.Log("Mover: hum playing " + hum.isPlaying + " at " +
                      hum.time.ToString("0.00", CultureInfo.InvariantCulture) + " s (" +
                      hum.timeSamples + " samples), output " + AudioSettings.outputSampleRate +
                      " Hz");
        }

        IEnumerator CountFrames()
        {
            Debug.Log("Mover: coroutine started");
            for (int frame = 0; frame < kFramesBeforeNextLevel; ++frame)
                yield return null;
            Debug.Log("Mover: loading the next level after " + m_Updates + " updates, at z " +
                      transform.position.z);
            Application.LoadLevel(Application.loadedLevel + 1);
        }
    }
}
