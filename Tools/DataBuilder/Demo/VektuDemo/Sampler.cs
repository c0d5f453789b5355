using System.Globalization;
using VektuEngine;

namespace VektuDemo
{
    // Finds the dancer's bobbing clip among the loaded clips and samples it once onto its own
    // object at a quarter second, reporting the height the clip put it at.
    public class Sampler : MonoBehaviour
    {
        const string kClipName = "Demo Bob";
        const float kTime = 0.25f;

        void Start()
        {
            AnimationClip clip = null;
            foreach (Object found in Resources.FindObjectsOfTypeAll(typeof(AnimationClip)))
                if (found.name == kClipName)
                    clip = found as AnimationClip;
            if (clip == null)
            {
                Debug.Log("Sampler: no clip " + kClipName);
                return;
            }
            gameObject.SampleAnimation(clip, kTime);
            Debug.Log("Sampler: " + kClipName + " at " +
                      kTime.ToString("F5", CultureInfo.InvariantCulture) + " s, position y " +
                      transform.localPosition.y.ToString("F5", CultureInfo.InvariantCulture));
        }
    }
}
