using VektuEngine;

// Turns one legacy particle system into a one-shot burst: every particle of a burst is emitted
// at once with its own random position, velocity, size, life and rotation under a five-key
// colour fade, and grows afterwards along a saturating curve.
public class BlasterBurstEmitter : BlasterComponent
{
    // The most particles one burst emits: what one emitter can hold.
    public const int kMaxBurstParticles = 16250;
    // The step over which the size curve's relative growth is taken.
    public const float kSizeSamplingStep = 0.01f;
    // Hidden, not saved, not editable.
    const HideFlags kRuntimeObjectFlags = (HideFlags)13;
    static readonly float[] kFadeAlphas = { 0.7f, 1.0f, 0.5f, 0.3f, 0.0f };

    public ParticleEmitter emitter;
    public ParticleRenderer particleRenderer;
    public ParticleAnimator animator;
    public Color[] colorAnimation = new Color[5];
    public Material material;
    public float damping = 0.1300004f;
    public float defaultSize = 1.0f;
    public Color defaultColor = Color.white;
    public float startRadius = 1.0f;
    public float maxScreenSize = 2.0f;
    public bool explodeOnAwake = false;
    public float sizeVariation = 0.0f;
    public float particleSize = 1.0f;
    public float count = 1.0f;
    public float sizeGrow = 20.0f;
    public bool exponentialGrowth = true;
    public float durationVariation = 0.0f;
    public bool useWorldSpace = true;
    public float upwardsBias = 0.0f;
    public float angularVelocity = 20.0f;
    public bool randomRotation = true;
    public int renderMode = 0;
    public bool useExplicitColorAnimation = false;
    public bool delayedExplosionStarted = false;
    public float explodeDelay = 0.0f;
    public float emitTime = 0.0f;
    public float sizeGrowthRate = 3.0f;
    public float sizeFunctionMinimum = 0.1f;

    public void Awake()
    {
        emitter = Made<ParticleEmitter>("EllipsoidParticleEmitter");
        particleRenderer = Made<ParticleRenderer>("ParticleRenderer");
        animator = Made<ParticleAnimator>("ParticleAnimator");
        if (!HasParticleSystem())
        {
            Debug.LogWarning("BlasterBurstEmitter: " + name + " could not get its particle emitter, renderer and animator");
            return;
        }
        animator.damping = damping;
        emitter.emit = false;
        particleRenderer.maxParticleSize = maxScreenSize;
        particleRenderer.material = material;
        if (particleRenderer.material != null)
            particleRenderer.material.color = Color.white;
        animator.sizeGrow = sizeGrow;
        if (explodeOnAwake)
            Explode();
    }

    public override void Init()
    {
        print("BlasterBurstEmitter: Init");
    }

    public void Update()
    {
        if (!HasParticleSystem())
            return;
        if (exponentialGrowth)
        {
            float t = Time.time - emitTime;
            animator.sizeGrow = (SizeFunction(t) / SizeFunction(t - kSizeSamplingStep) - 1.0f) / kSizeSamplingStep;
        }
        else
        {
            animator.sizeGrow = sizeGrow;
        }
        if (BlasterDelay.CountDown(ref delayedExplosionStarted, ref explodeDelay))
            Explode();
    }

    // Starts at the minimum and rises towards 1 at the growth rate.
    public float SizeFunction(float t)
    {
        float m = sizeFunctionMinimum;
        return m + (1.0f - m) * (1.0f - 1.0f / (t * sizeGrowthRate + 1.0f));
    }

    public override void Explode()
    {
        if (!effectOn || !Application.isPlaying || !HasParticleSystem())
            return;
        emitter.useWorldSpace = useWorldSpace;
        float baseLife = timeScale * duration;
        float lifeRange = timeScale * durationVariation;
        float spawnRadius = size * startRadius;
        particleRenderer.particleRenderMode = (ParticleRenderMode)renderMode;
        if (BlasterDelay.Wait(this, ref delayedExplosionStarted, ref explodeDelay))
            return;
        animator.colorAnimation = ColorKeys(animator.colorAnimation);
        particleRenderer.material = material;
        animator.force = force;
        int particles = ParticleCount();
        Vector3 origin = emitter.useWorldSpace ? transform.position : Vector3.zero;
        for (int i = 0; i < particles; i++)
        {
            Vector3 position = origin + Random.insideUnitSphere * spawnRadius;
            Vector3 particleVelocity = Vector3.Scale(Random.insideUnitSphere, velocity);
            particleVelocity.y += 2.0f * Mathf.Abs(particleVelocity.y) * upwardsBias;
            float rotation = 0.0f;
            float spin = angularVelocity;
            if (randomRotation)
            {
                rotation = Random.Range(-1.0f, 1.0f);
                spin = Random.Range(-1.0f, 1.0f) * angularVelocity;
            }
            particleVelocity *= size;
            float particleSizeNow = size * (particleSize + Random.value * sizeVariation);
            float life = baseLife + Random.value * lifeRange;
            emitter.Emit(position, particleVelocity, particleSizeNow, life, color, rotation, spin);
        }
        emitTime = Time.time;
        BlasterDelay.Clear(ref delayedExplosionStarted, ref explodeDelay);
    }

    public void Reset()
    {
        size = defaultSize;
        color = defaultColor;
    }

    // count x detail, at least 1 and at most what an emitter holds; a count that is not a number
    // emits nothing.
    int ParticleCount()
    {
        float n = count * detail;
        if (float.IsNaN(n))
            return 0;
        if (n < 1.0f)
            n = 1.0f;
        if (n > kMaxBurstParticles)
            n = kMaxBurstParticles;
        return (int)n;
    }

    // The generated fade of the colour, or the explicit keys; keys the stored array lacks stay
    // as they were.
    Color[] ColorKeys(Color[] keys)
    {
        for (int i = 0; i < keys.Length && i < kFadeAlphas.Length; i++)
        {
            if (!useExplicitColorAnimation)
                keys[i] = new Color(color.r, color.g, color.b, color.a * kFadeAlphas[i]);
            else if (colorAnimation != null && i < colorAnimation.Length)
                keys[i] = colorAnimation[i];
        }
        return keys;
    }

    bool HasParticleSystem()
    {
        return emitter != null && particleRenderer != null && animator != null;
    }

    // A component added to the own object, or the one it already carries.
    T Made<T>(string className) where T : Component
    {
        T component = gameObject.AddComponent(className) as T;
        if (component == null)
            component = GetComponent(typeof(T)) as T;
        if (component != null)
            component.hideFlags = kRuntimeObjectFlags;
        return component;
    }
}
