using VektuEngine;

// Two layers of fire and a dark fire shadow facing the camera behind them.
public class BlasterFireball : BlasterComponent
{
    static readonly Color kWhiteHalf = new Color(1.0f, 1.0f, 1.0f, 0.5f);
    static readonly Color kEmbers = new Color(0.6f, 0.15f, 0.15f, 0.3f);
    static readonly Color kLastKey = new Color(0.1f, 0.2f, 0.45f, 0.0f);
    static readonly Color kShadowColor = new Color(0.1f, 0.1f, 0.1f, 0.6f);
    static readonly Vector3 kShadowOffset = new Vector3(0.0f, 0.0f, -1.0f);

    public GameObject fireballAObject;
    public BlasterBurstEmitter fireballAEmitter;
    public Material fireballAMaterial;
    public GameObject fireballBObject;
    public BlasterBurstEmitter fireballBEmitter;
    public Material fireballBMaterial;
    public GameObject fireShadowObject;
    public BlasterBurstEmitter fireShadowEmitter;
    public Material fireShadowMaterial;
    public float defaultSize = 1.0f;
    public float defaultDuration = 3.0f;
    public Color defaultColor = new Color(1.0f, 0.423f, 0.0f, 0.5f);
    public bool drawFireballA = true;
    public bool drawFireballB = true;
    public bool drawFireShadow = true;

    public override void Init()
    {
        FillMaterials(false);
        BuildFireballA();
        BuildFireballB();
        BuildFireShadow();
    }

    public void FillMaterials(bool wipe)
    {
        Blaster blaster = MyBlaster();
        if (blaster == null)
            return;
        if (fireballAMaterial == null || wipe)
            fireballAMaterial = blaster.fireballAMaterial;
        if (fireballBMaterial == null || wipe)
            fireballBMaterial = blaster.fireballBMaterial;
        if (fireShadowMaterial == null || wipe)
            fireShadowMaterial = Random.value <= 0.5f ? blaster.smokeBMaterial : blaster.smokeAMaterial;
    }

    public void BuildFireballA()
    {
        fireballAEmitter = BuildFire("Fireball A", fireballAMaterial);
        fireballAObject = fireballAEmitter != null ? fireballAEmitter.gameObject : null;
    }

    public void BuildFireballB()
    {
        fireballBEmitter = BuildFire("Fireball B", fireballBMaterial);
        fireballBObject = fireballBEmitter != null ? fireballBEmitter.gameObject : null;
    }

    public void BuildFireShadow()
    {
        fireShadowEmitter = BuildFire("Fire Shadow", fireShadowMaterial);
        fireShadowObject = fireShadowEmitter != null ? fireShadowEmitter.gameObject : null;
    }

    BlasterBurstEmitter BuildFire(string name, Material material)
    {
        BlasterBurstEmitter layer = BlasterLayer.Build(this, name, material, true, false);
        Blaster blaster = MyBlaster();
        if (layer != null && blaster != null)
        {
            layer.useWorldSpace = blaster.useWorldSpace;
            layer.upwardsBias = blaster.upwardsBias;
        }
        return layer;
    }

    public void UpdateFireballA()
    {
        UpdateFire(fireballAEmitter, 14.0f, 3.0f);
    }

    public void UpdateFireballB()
    {
        UpdateFire(fireballBEmitter, 10.0f, 6.0f);
    }

    void UpdateFire(BlasterBurstEmitter layer, float particleSize, float sizeVariation)
    {
        if (layer == null)
            return;
        BlasterLayer.Place(this, layer);
        BlasterLayer.Set(layer, duration * 0.5f, duration * 0.5f, 2.0f, particleSize, sizeVariation, 4.0f);
        layer.velocity = velocity;
        layer.timeScale = timeScale;
        layer.detail = detail;
        layer.color = color;
        BlasterLayer.Keys(layer, Color.Lerp(color, kWhiteHalf, 0.8f), Color.Lerp(color, kWhiteHalf, 0.5f), color,
                          Color.Lerp(color, kEmbers, 0.7f), kLastKey);
    }

    public void UpdateFireShadow()
    {
        BlasterBurstEmitter layer = fireShadowEmitter;
        if (layer == null)
            return;
        BlasterLayer.Place(this, layer);
        BlasterLayer.Set(layer, duration * 0.5f, duration * 0.5f, 4.0f, 13.0f, 1.0f, 6.0f);
        layer.velocity = velocity;
        layer.timeScale = timeScale;
        layer.detail = 1.0f;
        layer.color = kShadowColor;
        BlasterLayer.FaceCamera(layer, kShadowOffset);
    }

    public override void Explode()
    {
        if (detail < detailThreshold || !effectOn)
            return;
        UpdateFireballA();
        UpdateFireballB();
        UpdateFireShadow();
        BlasterLayer.Fire(fireballAEmitter, drawFireballA);
        BlasterLayer.Fire(fireballBEmitter, drawFireballB);
        BlasterLayer.Fire(fireShadowEmitter, drawFireShadow);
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
    }
}
