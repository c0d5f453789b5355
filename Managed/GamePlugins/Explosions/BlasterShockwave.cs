using VektuEngine;

// One ring billboard that grows fast and is gone in a quarter of a second.
public class BlasterShockwave : BlasterComponent
{
    const float kRingGrowth = 202.0f;

    public GameObject shockwaveObject;
    public BlasterBurstEmitter shockwaveEmitter;
    public Material material;
    public float defaultSize = 1.0f;
    public float defaultDuration = 0.25f;
    public Vector3 defaultVelocity = Vector3.zero;
    public Color defaultColor = Color.white;
    public int renderMode = 0;

    public override void Init()
    {
        FillMaterials(false);
        BuildShockwave();
    }

    public void FillMaterials(bool wipe)
    {
        Blaster blaster = MyBlaster();
        if (blaster != null && (material == null || wipe))
            material = blaster.shockwaveMaterial;
    }

    public void BuildShockwave()
    {
        shockwaveEmitter = BlasterLayer.Build(this, "Shockwave", material, true, true);
        shockwaveObject = shockwaveEmitter != null ? shockwaveEmitter.gameObject : null;
        if (shockwaveEmitter == null)
            return;
        shockwaveEmitter.exponentialGrowth = false;
        Blaster blaster = MyBlaster();
        if (blaster != null)
            shockwaveEmitter.useWorldSpace = blaster.useWorldSpace;
    }

    public void UpdateShockwave()
    {
        BlasterBurstEmitter layer = shockwaveEmitter;
        if (layer == null)
            return;
        BlasterLayer.Place(this, layer);
        BlasterLayer.Set(layer, duration, duration * 0.1f, 1.0f, 25.0f, 0.0f, 0.0f);
        layer.velocity = Vector3.zero;
        layer.detail = 1.0f;
        layer.color = color;
        layer.sizeGrow = kRingGrowth;
        layer.renderMode = renderMode;
    }

    public override void Explode()
    {
        if (!effectOn)
            return;
        UpdateShockwave();
        BlasterLayer.Fire(shockwaveEmitter, true);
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
    }
}
