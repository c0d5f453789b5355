using VektuEngine;

// One large glow billboard that fades from the explosion's colour through red into blue.
public class BlasterGlow : BlasterComponent
{
    static readonly Color kLastKey = new Color(0.1f, 0.1f, 0.4f, 0.0f);

    public GameObject glowObject;
    public BlasterBurstEmitter glowEmitter;
    public Material material;
    public float defaultSize = 1.0f;
    public float defaultDuration = 3.0f;
    public Vector3 defaultVelocity = Vector3.zero;
    public Color defaultColor = new Color(0.0f, 0.0f, 0.0f, 1.0f);

    public override void Init()
    {
        FillMaterials(false);
        BuildGlow();
    }

    public void FillMaterials(bool wipe)
    {
        Blaster blaster = MyBlaster();
        if (blaster != null && (material == null || wipe))
            material = blaster.glowMaterial;
    }

    public void BuildGlow()
    {
        glowEmitter = BlasterLayer.Build(this, "Glow", material, false, true);
        glowObject = glowEmitter != null ? glowEmitter.gameObject : null;
        if (glowEmitter == null)
            return;
        glowEmitter.exponentialGrowth = false;
        glowEmitter.useExplicitColorAnimation = true;
        Blaster blaster = MyBlaster();
        if (blaster != null)
            glowEmitter.useWorldSpace = blaster.useWorldSpace;
    }

    public void UpdateGlow()
    {
        BlasterBurstEmitter layer = glowEmitter;
        if (layer == null)
            return;
        BlasterLayer.Place(this, layer);
        layer.duration = duration;
        layer.count = 1.0f;
        layer.particleSize = 65.0f;
        layer.sizeVariation = 0.0f;
        layer.startRadius = 0.0f;
        layer.velocity = Vector3.zero;
        layer.timeScale = timeScale;
        layer.color = color;
        layer.sizeGrow = 0.0f;
        BlasterLayer.Keys(layer, Key(new Color(0.5f, 0.1f, 0.1f, 1.0f), 0.9f), Key(new Color(0.6f, 0.3f, 0.3f, 1.0f), 0.8f),
                          Key(new Color(0.7f, 0.3f, 0.3f, 1.0f), 0.5f), Key(new Color(0.4f, 0.3f, 0.4f, 1.0f), 0.2f), kLastKey);
    }

    Color Key(Color towards, float alpha)
    {
        return BlasterLayer.WithAlpha(Color.Lerp(color, towards, 0.5f), alpha);
    }

    public override void Explode()
    {
        if (detail < detailThreshold || !effectOn)
            return;
        UpdateGlow();
        BlasterLayer.Fire(glowEmitter, true);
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
