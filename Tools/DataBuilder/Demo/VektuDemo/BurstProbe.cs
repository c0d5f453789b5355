using System.Globalization;
using VektuEngine;

namespace VektuDemo
{
    // Fires one particle burst of the explosion's emitter before the camera in a fixed level
    // frame, and logs one frame later how many particles it left, their lives and the colour
    // fade's alphas, and removes it.
    public class BurstProbe : MonoBehaviour
    {
        const int kBurstFrame = 150;

        int m_Frames;
        BlasterBurstEmitter m_Burst;

        void Update()
        {
            m_Frames++;
            if (m_Frames == kBurstFrame)
                Fire();
            else if (m_Frames == kBurstFrame + 1 && m_Burst != null)
                Report();
        }

        void Fire()
        {
            var go = new GameObject("Burst Probe");
            go.transform.position = new Vector3(0, 2.5f, 0);
            m_Burst = go.AddComponent<BlasterBurstEmitter>();
            m_Burst.material = Blaster.DefaultFireballAMaterial();
            m_Burst.count = 20;
            m_Burst.color = new Color(1, 1, 1, 0.8f);
            m_Burst.duration = 2;
            m_Burst.sizeVariation = 0;
            m_Burst.durationVariation = 0;
            m_Burst.Explode();
        }

        void Report()
        {
            Particle[] particles = m_Burst.emitter.particles;
            float least = float.MaxValue;
            float most = float.MinValue;
            foreach (Particle particle in particles)
            {
                least = Mathf.Min(least, particle.energy);
                most = Mathf.Max(most, particle.energy);
            }
            string alphas = "";
            foreach (Color key in m_Burst.animator.colorAnimation)
                alphas += " " + Decimals(key.a);
            Debug.Log("BurstProbe: " + particles.Length + " particles, energies " + Decimals(least) + ".." +
                      Decimals(most) + " s, key alphas" + alphas);
            // Gone before the level's explosion, whose flash is measured against the picture.
            Destroy(m_Burst.gameObject);
        }

        static string Decimals(float value)
        {
            return value.ToString("0.00", CultureInfo.InvariantCulture);
        }
    }
}
