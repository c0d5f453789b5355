using VektuEngine;

namespace ExplosionBench
{
    // A burst of 1000 particles from the explosion's burst emitter beside the same random draws
    // and seven-argument emissions written flat on a bare emitter; both clear their particles
    // afterwards.
    public static class ExplosionScriptBench
    {
        const int kParticles = 1000;
        const float kSize = 2.0f;
        const float kStartRadius = 1.5f;
        const float kParticleSize = 1.0f;
        const float kSizeVariation = 0.5f;
        const float kDuration = 2.0f;
        const float kDurationVariation = 1.0f;
        const float kUpwardsBias = 0.25f;
        const float kAngularVelocity = 20.0f;
        static readonly Vector3 kVelocity = new Vector3(3, 4, 5);
        static readonly Color kColor = new Color(1.0f, 0.6f, 0.2f, 0.8f);

        static BlasterBurstEmitter burst;
        static ParticleEmitter bare;

        // True when both sides emit the same particles from the same seed.
        public static bool Setup()
        {
            var burstObject = new GameObject("Burst");
            burstObject.transform.position = new Vector3(1, 2, 3);
            burst = burstObject.AddComponent<BlasterBurstEmitter>();
            burst.count = kParticles;
            burst.size = kSize;
            burst.startRadius = kStartRadius;
            burst.particleSize = kParticleSize;
            burst.sizeVariation = kSizeVariation;
            burst.duration = kDuration;
            burst.durationVariation = kDurationVariation;
            burst.upwardsBias = kUpwardsBias;
            burst.angularVelocity = kAngularVelocity;
            burst.velocity = kVelocity;
            burst.color = kColor;

            var bareObject = new GameObject("Bare");
            bareObject.transform.position = new Vector3(1, 2, 3);
            bareObject.AddComponent("EllipsoidParticleEmitter");
            bare = bareObject.particleEmitter;
            if (burst.emitter == null || bare == null)
                return false;
            bare.emit = false;

            Random.seed = 7;
            burst.Explode();
            Particle[] fromBurst = burst.emitter.particles;
            burst.emitter.ClearParticles();
            Random.seed = 7;
            EmitFlat();
            Particle[] fromBare = bare.particles;
            bare.ClearParticles();
            if (fromBurst.Length != kParticles || fromBare.Length != kParticles)
                return false;
            for (int i = 0; i < kParticles; i++)
            {
                if (fromBurst[i].position != fromBare[i].position || fromBurst[i].velocity != fromBare[i].velocity ||
                    fromBurst[i].size != fromBare[i].size || fromBurst[i].energy != fromBare[i].energy)
                    return false;
            }
            return true;
        }

        public static void BurstEmitter()
        {
            burst.Explode();
            burst.emitter.ClearParticles();
        }

        public static void DirectEmit()
        {
            EmitFlat();
            bare.ClearParticles();
        }

        static void EmitFlat()
        {
            // The burst's start-delay draw, between its bounds of 0 and 0.
            float delay = Random.value * 0.0f;
            if (delay > 0.0f)
                return;
            Vector3 origin = bare.transform.position;
            float spawnRadius = kSize * kStartRadius;
            for (int i = 0; i < kParticles; i++)
            {
                Vector3 position = origin + Random.insideUnitSphere * spawnRadius;
                Vector3 velocity = Vector3.Scale(Random.insideUnitSphere, kVelocity);
                velocity.y += 2.0f * Mathf.Abs(velocity.y) * kUpwardsBias;
                float rotation = Random.Range(-1.0f, 1.0f);
                float spin = Random.Range(-1.0f, 1.0f) * kAngularVelocity;
                velocity *= kSize;
                float size = kSize * (kParticleSize + Random.value * kSizeVariation);
                float life = kDuration + Random.value * kDurationVariation;
                bare.Emit(position, velocity, size, life, kColor, rotation, spin);
            }
        }
    }
}
