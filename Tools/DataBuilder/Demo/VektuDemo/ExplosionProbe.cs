using System.Collections;
using System.Globalization;
using VektuEngine;

namespace VektuDemo
{
    // Sets the explosion prefab off before the camera in a fixed level frame, and logs how much
    // brighter the picture got, the particles of its layers a frame after the burst, how many of
    // the crates around it it pushed and its light's range.
    public class ExplosionProbe : MonoBehaviour
    {
        const int kFrame = 170;
        const int kWatchedFrames = 10;
        // Every fourth pixel of the screen counts towards its brightness.
        const int kPixelStep = 4;
        const int kSeed = 12345;

        public Vector3 spot = new Vector3(2.5f, 3.5f, 2.4f);
        public Rigidbody[] crates;

        IEnumerator Start()
        {
            for (int frame = 0; frame < kFrame; frame++)
                yield return null;
            yield return new WaitForEndOfFrame();
            float before = Brightness();
            var prefab = Resources.Load("Effects/Explosion") as GameObject;
            if (prefab == null)
            {
                Debug.Log("ExplosionProbe: no prefab Effects/Explosion");
                yield break;
            }
            var velocities = new Vector3[crates.Length];
            for (int i = 0; i < crates.Length; i++)
                velocities[i] = crates[i].velocity;
            // The same explosion every run.
            Random.seed = kSeed;
            var explosion = Instantiate(prefab, spot, Quaternion.identity) as GameObject;
            var blaster = explosion.GetComponent<Blaster>();
            float peak = 0;
            int particles = 0;
            int layers = 0;
            for (int frame = 0; frame < kWatchedFrames; frame++)
            {
                yield return new WaitForEndOfFrame();
                peak = Mathf.Max(peak, Brightness());
                // The burst goes off in the copy's first frame; its particles are counted in the
                // next.
                if (frame == 1)
                    CountParticles(explosion, out particles, out layers);
            }
            int pushed = 0;
            for (int i = 0; i < crates.Length; i++)
            {
                if ((crates[i].velocity - velocities[i]).magnitude > 0.01f)
                    pushed++;
            }
            float range = blaster.light != null && blaster.light.lightComponent != null ? blaster.light.lightComponent.range : 0;
            Debug.Log("ExplosionProbe: brightness " + Decimals(before, "0.000") + " before, " + Decimals(peak, "0.000") +
                      " at peak; " + particles + " particles in " + layers + " layers; " + pushed + " of " +
                      crates.Length + " crates pushed; light range " + Decimals(range, "0.00"));
        }

        static void CountParticles(GameObject explosion, out int particles, out int layers)
        {
            particles = 0;
            BlasterBurstEmitter[] bursts = explosion.GetComponentsInChildren<BlasterBurstEmitter>();
            layers = bursts.Length;
            foreach (BlasterBurstEmitter burst in bursts)
            {
                if (burst.emitter != null)
                    particles += burst.emitter.particleCount;
            }
        }

        // The mean of the probed pixels' channels, 0 to 1.
        static float Brightness()
        {
            var picture = new Texture2D(Screen.width, Screen.height, TextureFormat.RGB24, false);
            picture.ReadPixels(new Rect(0, 0, Screen.width, Screen.height), 0, 0);
            Color32[] pixels = picture.GetPixels32();
            Destroy(picture);
            double sum = 0;
            int probed = 0;
            for (int i = 0; i < pixels.Length; i += kPixelStep)
            {
                sum += pixels[i].r + pixels[i].g + pixels[i].b;
                probed++;
            }
            return probed > 0 ? (float)(sum / (probed * 3 * 255.0)) : 0;
        }

        static string Decimals(float value, string format)
        {
            return value.ToString(format, CultureInfo.InvariantCulture);
        }
    }
}
