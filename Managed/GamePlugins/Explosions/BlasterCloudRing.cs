using VektuEngine;

// A flat ring of dust rolling out along the ground; only an explosion that carries one has it.
public class BlasterCloudRing : BlasterComponent
{
    static readonly Color kDust = new Color(0.2f, 0.2f, 0.2f, 0.6f);
    static readonly Color kDustHalf = new Color(0.2f, 0.2f, 0.2f, 0.5f);
    static readonly Color kDustThin = new Color(0.2f, 0.2f, 0.2f, 0.3f);
    static readonly Color kDustGone = new Color(0.2f, 0.2f, 0.2f, 0.0f);

    public GameObject cloudRingObject;
    public BlasterBurstEmitter cloudRingEmitter;
    public Material material;
    public float defaultSize = 1.0f;
    public float defaultDuration = 5.0f;
    public Vector3 defaultVelocity = new Vector3(155.0f, 5.0f, 155.0f);
    public Color defaultColor = Color.white;
    public Vector3 defaultForce = new Vector3(0.162f, 2.56f, 0.0f);

    public override void Init()
    {
        FillMaterials(false);
        BuildCloudRing();
    }

    public void FillMaterials(bool wipe)
    {
        Blaster blaster = MyBlaster();
        if (blaster != null && (material == null || wipe))
            material = blaster.smokeBMaterial;
    }

    public void BuildCloudRing()
    {
        cloudRingEmitter = BlasterLayer.Build(this, "Cloud Ring", material, false, true);
        cloudRingObject = cloudRingEmitter != null ? cloudRingEmitter.gameObject : null;
        if (cloudRingEmitter != null)
            cloudRingEmitter.useExplicitColorAnimation = true;
    }

    public void UpdateCloudRing()
    {
        BlasterBurstEmitter layer = cloudRingEmitter;
        if (layer == null)
            return;
        BlasterLayer.Place(this, layer);
        BlasterLayer.Set(layer, duration, duration / 4.0f, Mathf.Floor(detail * 50.0f), 10.0f, 2.0f, 3.0f);
        layer.velocity = velocity;
        layer.color = color;
        layer.force = force;
        BlasterLayer.Keys(layer, Color.Lerp(color, kDust, 0.5f), kDustHalf, kDustHalf, kDustThin, kDustGone);
    }

    public override void Explode()
    {
        if (!effectOn)
            return;
        UpdateCloudRing();
        BlasterLayer.Fire(cloudRingEmitter, true);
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
        force = defaultForce;
    }
}
