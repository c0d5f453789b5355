using System;
using VektuEngine;

// The explosion's orchestrator: five global parameters (size, colour, duration, detail,
// direction) for every sub-effect on its game object, the standard sub-effects the object lacks,
// one call that fires them all, and the object's destruction a fixed time after the explosion.
public class Blaster : MonoBehaviour
{
    // The size, colour and duration at which the sub-effects keep their authored values.
    public const float kBaseSize = 30.0f;
    public static readonly Color kBaseColor = new Color(1.0f, 0.423f, 0.0f, 0.5f);
    public const float kBaseDuration = 3.0f;

    public Material fireballAMaterial;
    public Material fireballBMaterial;
    public Material smokeAMaterial;
    public Material smokeBMaterial;
    public Material shockwaveMaterial;
    public Material sparksMaterial;
    public Material glowMaterial;
    public Material heatwaveMaterial;
    public BlasterComponent[] components;
    public BlasterFireball fireball;
    public BlasterSparks sparks;
    public BlasterShockwave shockwave;
    public BlasterSmoke smoke;
    public BlasterGlow glow;
    public new BlasterLight light;
    public BlasterForce force;
    public BlasterHeatwave heatwave;
    public float size = 10.0f;
    public Color color = kBaseColor;
    public bool explodeOnStart = true;
    public float duration = kBaseDuration;
    public float detail = 1.0f;
    public float upwardsBias = 0.0f;
    public float destroyTime = 7.0f;
    public bool useWorldSpace = true;
    public Vector3 direction = Vector3.zero;
    public bool autoCreateFireball = true;
    public bool autoCreateSparks = true;
    public bool autoCreateShockwave = true;
    public bool autoCreateSmoke = true;
    public bool autoCreateGlow = true;
    public bool autoCreateLight = true;
    public bool autoCreateForce = true;
    public bool autoCreateHeatwave = false;
    public float lastExplosionTime = 1000.0f;
    public bool firstComponentUpdate = true;

    // The destruction countdown runs only once the explosion has gone off, so that one waiting
    // for its Explode is never removed before it fires, however late in the game it was made.
    [NonSerialized]
    bool exploded;

    public void Awake()
    {
        FillDefaultMaterials();
        components = CollectComponents();
        foreach (BlasterComponent component in components)
            Remember(component);
        CreateMissingComponents();
        components = CollectComponents();
    }

    public void Start()
    {
        if (!explodeOnStart)
            return;
        UpdateComponents();
        Explode();
    }

    public void Update()
    {
        if (destroyTime > 0.0f && exploded && Time.time >= lastExplosionTime + destroyTime)
            Destroy(gameObject);
    }

    public void Reset()
    {
        size = 10.0f;
        color = kBaseColor;
        duration = kBaseDuration;
        FillDefaultMaterials();
    }

    // The sub-effects' Init and start values on first use, then their working values from the
    // authored ones and the explosion's parameters.
    public void UpdateComponents()
    {
        if (firstComponentUpdate)
        {
            foreach (BlasterComponent component in Present())
            {
                component.Init();
                component.SetStartValues();
            }
            firstComponentUpdate = false;
        }
        float scale = size / kBaseSize;
        foreach (BlasterComponent component in Present())
        {
            if (component.scaledByBlaster)
                Rescale(component, scale);
        }
    }

    void Rescale(BlasterComponent component, float scale)
    {
        component.size = component.startSize * scale;
        component.timeScale = duration / kBaseDuration;
        component.detail = component.startDetail * detail;
        component.force = component.startForce * scale + direction * scale;
        component.velocity = component.startVelocity * scale + direction * scale;
        component.color = Color.Lerp(component.startColor, color, color.a);
    }

    // Fires every sub-effect in component order; one that has been destroyed is passed over.
    public void Explode()
    {
        lastExplosionTime = Time.time;
        exploded = true;
        foreach (BlasterComponent component in Present())
        {
            UpdateComponents();
            if (component != null)
                component.Explode();
        }
    }

    public void FillDefaultMaterials()
    {
        if (fireballAMaterial == null)
            fireballAMaterial = DefaultFireballAMaterial();
        if (fireballBMaterial == null)
            fireballBMaterial = DefaultFireballBMaterial();
        if (smokeAMaterial == null)
            smokeAMaterial = DefaultSmokeAMaterial();
        if (smokeBMaterial == null)
            smokeBMaterial = DefaultSmokeBMaterial();
        if (shockwaveMaterial == null)
            shockwaveMaterial = DefaultShockwaveMaterial();
        if (sparksMaterial == null)
            sparksMaterial = DefaultSparksMaterial();
        if (glowMaterial == null)
            glowMaterial = DefaultGlowMaterial();
        if (heatwaveMaterial == null)
            heatwaveMaterial = DefaultHeatwaveMaterial();
    }

    public static Material DefaultFireballAMaterial()
    {
        return BlasterDefaultMaterials.Get(BlasterDefaultMaterials.fireballA);
    }

    public static Material DefaultFireballBMaterial()
    {
        return BlasterDefaultMaterials.Get(BlasterDefaultMaterials.fireballB);
    }

    public static Material DefaultSmokeAMaterial()
    {
        return BlasterDefaultMaterials.Get(BlasterDefaultMaterials.smokeA);
    }

    public static Material DefaultSmokeBMaterial()
    {
        return BlasterDefaultMaterials.Get(BlasterDefaultMaterials.smokeB);
    }

    public static Material DefaultSparksMaterial()
    {
        return BlasterDefaultMaterials.Get(BlasterDefaultMaterials.sparks);
    }

    public static Material DefaultShockwaveMaterial()
    {
        return BlasterDefaultMaterials.Get(BlasterDefaultMaterials.shockwave);
    }

    public static Material DefaultGlowMaterial()
    {
        return BlasterDefaultMaterials.Get(BlasterDefaultMaterials.glow);
    }

    // None on a device without image effects.
    public static Material DefaultHeatwaveMaterial()
    {
        if (!SystemInfo.supportsImageEffects)
            return null;
        return BlasterDefaultMaterials.Get(BlasterDefaultMaterials.heatwave);
    }

    BlasterComponent[] CollectComponents()
    {
        Component[] found = GetComponents(typeof(BlasterComponent));
        var collected = new BlasterComponent[found.Length];
        for (int i = 0; i < found.Length; i++)
            collected[i] = (BlasterComponent)found[i];
        return collected;
    }

    // The sub-effects still there: an element of a stored array may be missing or destroyed.
    BlasterComponent[] Present()
    {
        if (components == null)
            return new BlasterComponent[0];
        int count = 0;
        foreach (BlasterComponent component in components)
        {
            if (component != null)
                count++;
        }
        if (count == components.Length)
            return components;
        var present = new BlasterComponent[count];
        count = 0;
        foreach (BlasterComponent component in components)
        {
            if (component != null)
                present[count++] = component;
        }
        return present;
    }

    void Remember(BlasterComponent component)
    {
        if (component is BlasterFireball)
            fireball = (BlasterFireball)component;
        else if (component is BlasterSparks)
            sparks = (BlasterSparks)component;
        else if (component is BlasterShockwave)
            shockwave = (BlasterShockwave)component;
        else if (component is BlasterSmoke)
            smoke = (BlasterSmoke)component;
        else if (component is BlasterGlow)
            glow = (BlasterGlow)component;
        else if (component is BlasterLight)
            light = (BlasterLight)component;
        else if (component is BlasterForce)
            force = (BlasterForce)component;
        else if (component is BlasterHeatwave)
            heatwave = (BlasterHeatwave)component;
    }

    void CreateMissingComponents()
    {
        if (fireball == null && autoCreateFireball)
            (fireball = Add<BlasterFireball>("BlasterFireball"))?.Reset();
        if (smoke == null && autoCreateSmoke)
            (smoke = Add<BlasterSmoke>("BlasterSmoke"))?.Reset();
        if (sparks == null && autoCreateSparks)
            (sparks = Add<BlasterSparks>("BlasterSparks"))?.Reset();
        if (shockwave == null && autoCreateShockwave)
            (shockwave = Add<BlasterShockwave>("BlasterShockwave"))?.Reset();
        if (glow == null && autoCreateGlow)
            (glow = Add<BlasterGlow>("BlasterGlow"))?.Reset();
        if (light == null && autoCreateLight)
            (light = Add<BlasterLight>("BlasterLight"))?.Reset();
        if (force == null && autoCreateForce)
            (force = Add<BlasterForce>("BlasterForce"))?.Reset();
        if (heatwave == null && autoCreateHeatwave && SystemInfo.supportsImageEffects)
        {
            heatwave = Add<BlasterHeatwave>("BlasterHeatwave");
            if (heatwave != null)
                heatwave.duration = heatwave.defaultDuration;
        }
    }

    T Add<T>(string className) where T : BlasterComponent
    {
        return gameObject.AddComponent(className) as T;
    }
}
