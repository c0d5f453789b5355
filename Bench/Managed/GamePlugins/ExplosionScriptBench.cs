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

        const int kExplosions = 10;
        const float kFrameDetail = 4.0f;
        const float kFrameDuration = 300.0f;
        static GameObject blasterSide;
        static GameObject bareSide;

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

        // Ten explosions at detail 4 with long durations, fired, before a camera; beside them the
        // same particles, materials and render modes in bare emitter, animator and renderer
        // triples. Only one side is active at a time. Returns the particles of each side, which
        // must agree.
        public static int SetupFrames()
        {
            var cameraObject = new GameObject("Bench Camera");
            cameraObject.AddComponent<Camera>();
            cameraObject.tag = "MainCamera";
            cameraObject.transform.position = new Vector3(0, 5, -60);
            blasterSide = new GameObject("Explosions");
            bareSide = new GameObject("Bare Emitters");
            int blasterParticles = 0;
            int bareParticles = 0;
            for (int i = 0; i < kExplosions; i++)
            {
                var go = new GameObject("Explosion " + i);
                go.transform.position = new Vector3((i - 4.5f) * 8.0f, 0, 0);
                go.active = false;
                var blaster = go.AddComponent<Blaster>();
                blaster.explodeOnStart = false;
                blaster.detail = kFrameDetail;
                blaster.duration = kFrameDuration;
                blaster.destroyTime = 0;
                go.active = true;
                go.transform.parent = blasterSide.transform;
                blaster.UpdateComponents();
                blaster.Explode();
                foreach (BlasterBurstEmitter layer in go.GetComponentsInChildren<BlasterBurstEmitter>())
                {
                    // The particles keep their size on both sides, so that the two draw the same
                    // however many frames run; the layers still set their growth every frame.
                    layer.exponentialGrowth = false;
                    layer.sizeGrow = 0;
                    layer.animator.sizeGrow = 0;
                    blasterParticles += layer.emitter.particleCount;
                    bareParticles += Bare(layer).particleCount;
                }
            }
            ShowBlasters(true);
            return blasterParticles == bareParticles ? blasterParticles : -1;
        }

        static ParticleEmitter Bare(BlasterBurstEmitter layer)
        {
            var go = new GameObject("Bare " + layer.name);
            go.transform.parent = bareSide.transform;
            go.AddComponent("EllipsoidParticleEmitter");
            go.AddComponent("ParticleAnimator");
            go.AddComponent("ParticleRenderer");
            ParticleEmitter emitter = go.particleEmitter;
            emitter.emit = false;
            emitter.useWorldSpace = layer.emitter.useWorldSpace;
            var animator = go.GetComponent<ParticleAnimator>();
            animator.colorAnimation = layer.animator.colorAnimation;
            animator.damping = layer.animator.damping;
            animator.sizeGrow = layer.animator.sizeGrow;
            animator.force = layer.animator.force;
            var renderer = go.GetComponent<ParticleRenderer>();
            renderer.material = layer.particleRenderer.sharedMaterial;
            renderer.particleRenderMode = layer.particleRenderer.particleRenderMode;
            renderer.maxParticleSize = layer.particleRenderer.maxParticleSize;
            emitter.particles = layer.emitter.particles;
            return emitter;
        }

        public static void ShowBlasters(bool show)
        {
            blasterSide.SetActiveRecursively(show);
            bareSide.SetActiveRecursively(!show);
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
