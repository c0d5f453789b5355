using System;
using VektuEngine;

// Many small fast sparks thrown out and pulled down by a third of the gravity.
public class BlasterSparks : BlasterComponent
{
    public GameObject sparksObject;
    public BlasterBurstEmitter sparksEmitter;
    public Material material;
    public float defaultSize = 1.0f;
    public float defaultDuration = 4.0f;
    public Vector3 defaultVelocity = new Vector3(155.0f, 155.0f, 155.0f);
    public Color defaultColor = Color.white;
    public Vector3 defaultForce = Vector3.zero;
    public float scaledDuration = 0.0f;

    // The gravity is read when first needed, not while the component is made: constructors run
    // while loading, where engine calls are not safe.
    [NonSerialized]
    bool defaultForceRead;

    public override void Init()
    {
        FillMaterials(false);
        BuildSparks();
    }

    public void FillMaterials(bool wipe)
    {
        Blaster blaster = MyBlaster();
        if (blaster != null && (material == null || wipe))
            material = blaster.sparksMaterial;
    }

    public void BuildSparks()
    {
        sparksEmitter = BlasterLayer.Build(this, "Sparks", material, true, true);
        sparksObject = sparksEmitter != null ? sparksEmitter.gameObject : null;
        if (sparksEmitter == null)
            return;
        sparksEmitter.useExplicitColorAnimation = false;
        Blaster blaster = MyBlaster();
        if (blaster != null)
        {
            sparksEmitter.useWorldSpace = blaster.useWorldSpace;
            sparksEmitter.upwardsBias = blaster.upwardsBias;
        }
        sparksEmitter.force = Physics.gravity / 3.0f;
    }

    public void UpdateSparks()
    {
        BlasterBurstEmitter layer = sparksEmitter;
        if (layer == null)
            return;
        BlasterLayer.Place(this, layer);
        scaledDuration = duration * timeScale;
        BlasterLayer.Set(layer, scaledDuration / 4.0f, scaledDuration, Mathf.Floor(detail * 50.0f), 0.5f, 0.25f, 0.0f);
        layer.velocity = BiasedVelocity(layer.upwardsBias);
        layer.color = color;
    }

    // Thrown higher and narrower as the upward bias grows; without one, and at exactly 1, where
    // the logarithm is 0, the velocity is kept.
    Vector3 BiasedVelocity(float upwardsBias)
    {
        if (upwardsBias <= 0.0f || upwardsBias == 1.0f)
            return velocity;
        float log = Mathf.Log(upwardsBias);
        return new Vector3(velocity.x / log, velocity.y * log, velocity.z / log);
    }

    public override void Explode()
    {
        if (!effectOn)
            return;
        UpdateSparks();
        BlasterLayer.Fire(sparksEmitter, true);
    }

    public void Reset()
    {
        FillMaterials(true);
        effectOn = true;
        explodeDelayMin = 0.0f;
        explodeDelayMax = 0.0f;
        size = defaultSize;
        duration = defaultDuration;
        color = defaultColor;
        velocity = defaultVelocity;
        if (!defaultForceRead)
        {
            defaultForce = Physics.gravity;
            defaultForceRead = true;
        }
        force = defaultForce;
    }
}
