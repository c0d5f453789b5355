using VektuEngine;

// Two layers of smoke facing the camera; the second keeps its own pace whatever the explosion's
// duration.
public class BlasterSmoke : BlasterComponent
{
    static readonly Color kSmokeFaint = new Color(0.2f, 0.2f, 0.2f, 0.4f);
    static readonly Color kSmokeThick = new Color(0.2f, 0.2f, 0.2f, 0.7f);
    static readonly Color kSmokeGone = new Color(0.2f, 0.2f, 0.2f, 0.0f);
    static readonly Vector3 kSmokeAOffset = new Vector3(0.0f, 0.0f, 1.5f);
    static readonly Vector3 kSmokeBOffset = new Vector3(0.0f, 0.0f, 1.0f);
    const float kSmokeGrowth = 0.095f;

    public GameObject smokeAObject;
    public BlasterBurstEmitter smokeAEmitter;
    public Material smokeAMaterial;
    public GameObject smokeBObject;
    public BlasterBurstEmitter smokeBEmitter;
    public Material smokeBMaterial;
    public Color defaultColor = new Color(0.5f, 0.5f, 0.5f, 0.5f);
    public bool drawSmokeA = true;
    public bool drawSmokeB = true;

    public override void Init()
    {
        FillMaterials(false);
        BuildSmokeA();
        BuildSmokeB();
    }

    public void FillMaterials(bool wipe)
    {
        Blaster blaster = MyBlaster();
        if (blaster == null)
            return;
        if (smokeAMaterial == null || wipe)
            smokeAMaterial = blaster.smokeAMaterial;
        if (smokeBMaterial == null || wipe)
            smokeBMaterial = blaster.smokeBMaterial;
    }

    public void BuildSmokeA()
    {
        smokeAEmitter = BuildSmoke("Smoke A", smokeAMaterial);
        smokeAObject = smokeAEmitter != null ? smokeAEmitter.gameObject : null;
    }

    public void BuildSmokeB()
    {
        smokeBEmitter = BuildSmoke("Smoke B", smokeBMaterial);
        smokeBObject = smokeBEmitter != null ? smokeBEmitter.gameObject : null;
    }

    BlasterBurstEmitter BuildSmoke(string name, Material material)
    {
        BlasterBurstEmitter layer = BlasterLayer.Build(this, name, material, true, true);
        if (layer == null)
            return null;
        layer.exponentialGrowth = false;
        layer.sizeGrow = kSmokeGrowth;
        Blaster blaster = MyBlaster();
        if (blaster != null)
        {
            layer.useWorldSpace = blaster.useWorldSpace;
            layer.upwardsBias = blaster.upwardsBias;
        }
        return layer;
    }

    public void UpdateSmokeA()
    {
        if (UpdateSmoke(smokeAEmitter, 4.0f, kSmokeAOffset))
            smokeAEmitter.timeScale = timeScale;
    }

    public void UpdateSmokeB()
    {
        UpdateSmoke(smokeBEmitter, 2.0f, kSmokeBOffset);
    }

    bool UpdateSmoke(BlasterBurstEmitter layer, float count, Vector3 offset)
    {
        if (layer == null)
            return false;
        BlasterLayer.Place(this, layer);
        BlasterLayer.Set(layer, duration * 0.5f, 0.0f, count, 25.0f, 3.0f, 10.0f);
        layer.velocity = velocity;
        layer.color = color;
        BlasterLayer.FaceCamera(layer, offset);
        BlasterLayer.Keys(layer, kSmokeFaint, kSmokeThick, kSmokeThick, kSmokeFaint, kSmokeGone);
        return true;
    }

    public override void Explode()
    {
        if (detail < detailThreshold || !effectOn)
            return;
        UpdateSmokeA();
        UpdateSmokeB();
        BlasterLayer.Fire(smokeAEmitter, drawSmokeA);
        BlasterLayer.Fire(smokeBEmitter, drawSmokeB);
    }

    public void Reset()
    {
        FillMaterials(true);
        effectOn = true;
        explodeDelayMin = 0.0f;
        explodeDelayMax = 0.0f;
        size = 1.0f;
        duration = 8.0f;
        color = defaultColor;
        velocity = new Vector3(3.0f, 3.0f, 3.0f);
    }
}
