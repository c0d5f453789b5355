using System.Collections;
using System.Collections.Generic;
using System.Reflection;
using VektuEngine;

namespace VektuDemo
{
    // Tries each image effect of its camera in component order: switched on for three frames
    // while the cube turns, the screen read, switched off and the screen read again one frame
    // later at the same angle; logs whether the effect stayed on and how many of the probed
    // pixels it changed.
    public class EffectsProbe : MonoBehaviour
    {
        const int kFirstFrame = 10;
        const int kFramesOn = 3;
        const float kTurnPerFrame = 15.0f;
        // Every fourth pixel is probed; a channel changed by more than this counts.
        const int kPixelStep = 4;
        const int kTolerance = 8;

        public Transform cube;

        IEnumerator Start()
        {
            for (int frame = 0; frame < kFirstFrame; frame++)
                yield return null;
            int on = 0;
            int off = 0;
            foreach (MonoBehaviour effect in ImageEffects())
            {
                effect.enabled = true;
                for (int frame = 0; frame < kFramesOn; frame++)
                {
                    cube.Rotate(0.0f, kTurnPerFrame, 0.0f);
                    yield return new WaitForEndOfFrame();
                }
                Color32[] with = ReadScreen();
                bool stayedOn = effect.enabled;
                effect.enabled = false;
                yield return new WaitForEndOfFrame();
                Color32[] without = ReadScreen();
                int changed = 0;
                for (int i = 0; i < with.Length; i++)
                {
                    if (Differs(with[i], without[i]))
                        changed++;
                }
                if (stayedOn)
                    on++;
                else
                    off++;
                Debug.Log("EffectsProbe: " + effect.GetType().Name + " " + (stayedOn ? "on" : "off") + ", " + changed +
                          " of " + with.Length + " pixels changed");
            }
            Debug.Log("EffectsProbe: done, " + on + " on, " + off + " off");
        }

        List<MonoBehaviour> ImageEffects()
        {
            var effects = new List<MonoBehaviour>();
            const BindingFlags kAnyInstance = BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic;
            foreach (MonoBehaviour behaviour in GetComponents<MonoBehaviour>())
            {
                if (behaviour.GetType().GetMethod("OnRenderImage", kAnyInstance) != null)
                    effects.Add(behaviour);
            }
            return effects;
        }

        static Color32[] ReadScreen()
        {
            var picture = new Texture2D(Screen.width, Screen.height, TextureFormat.RGB24, false);
            picture.ReadPixels(new Rect(0, 0, Screen.width, Screen.height), 0, 0);
            Color32[] pixels = picture.GetPixels32();
            Destroy(picture);
            var probed = new Color32[(pixels.Length + kPixelStep - 1) / kPixelStep];
            for (int i = 0; i < probed.Length; i++)
                probed[i] = pixels[i * kPixelStep];
            return probed;
        }

        static bool Differs(Color32 a, Color32 b)
        {
            return Mathf.Abs(a.r - b.r) > kTolerance || Mathf.Abs(a.g - b.g) > kTolerance ||
                   Mathf.Abs(a.b - b.b) > kTolerance;
        }
    }
}
