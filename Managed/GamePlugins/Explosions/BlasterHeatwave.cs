using VektuEngine;

// A plane facing the camera whose refraction material shimmers: it grows from nothing to ten
// times the size while its distortion falls away, and goes after its duration.
public class BlasterHeatwave : BlasterComponent
{
    const int kPlanePrimitive = 4;

    public GameObject heatwaveObject;
    public Material heatwaveMaterial;
    public Material ownMaterial;
    public float scale = 0.0f;
    public float startScale = 0.0f;
    public float endScale = 0.0f;
    public float defaultDuration = 0.25f;
    public bool delayedExplosionStarted = false;
    public float explodeDelay = 0.0f;
    public float zOffset = 0.5f;
    public float distortion = 64.0f;
    public float elapsedTime = 0.0f;
    public float normalizedTime = 0.0f;

    public override void Init()
    {
    }

    public void Update()
    {
        if (BlasterDelay.CountDown(ref delayedExplosionStarted, ref explodeDelay))
            Explode();
        if (heatwaveObject == null)
            return;
        Transform plane = heatwaveObject.transform;
        Camera camera = Camera.main;
        if (camera != null)
            plane.rotation = Quaternion.FromToRotation(Vector3.up, camera.transform.position - plane.position);
        plane.localPosition = localPosition + new Vector3(0.0f, 0.0f, zOffset);
        elapsedTime += Time.deltaTime;
        normalizedTime = elapsedTime / duration;
        scale = Mathf.Lerp(startScale, endScale, normalizedTime);
        if (heatwaveObject.renderer != null && heatwaveObject.renderer.sharedMaterial != null)
            heatwaveObject.renderer.sharedMaterial.SetFloat(BlasterDefaultMaterials.kDistortionProperty,
                                                            (1.0f - normalizedTime) * distortion);
        plane.localScale = new Vector3(scale, scale, scale);
        if (elapsedTime > duration)
            Destroy(heatwaveObject);
    }

    public override void Explode()
    {
        if (!SystemInfo.supportsImageEffects || detail < detailThreshold || !effectOn)
            return;
        if (BlasterDelay.Wait(this, ref delayedExplosionStarted, ref explodeDelay))
            return;
        BlasterDelay.Clear(ref delayedExplosionStarted, ref explodeDelay);
        Shader refraction = Shader.Find(BlasterDefaultMaterials.kRefractionShader);
        if (refraction == null)
        {
            Debug.LogWarning("BlasterHeatwave: no shader \"" + BlasterDefaultMaterials.kRefractionShader + "\"");
            return;
        }
        // A second heat wave replaces the first and starts its time again.
        if (heatwaveObject != null)
            Destroy(heatwaveObject);
        if (ownMaterial != null)
            Destroy(ownMaterial);
        elapsedTime = 0.0f;
        startScale = 0.0f;
        endScale = size * 10.0f;
        ownMaterial = new Material(refraction);
        heatwaveObject = GameObject.CreatePrimitive((PrimitiveType)kPlanePrimitive);
        Collider plate = heatwaveObject.collider;
        if (plate != null)
            DestroyImmediate(plate);
        if (heatwaveMaterial == null)
        {
            Blaster blaster = MyBlaster();
            if (blaster != null)
                heatwaveMaterial = blaster.heatwaveMaterial;
        }
        if (heatwaveMaterial != null)
            ownMaterial.CopyPropertiesFromMaterial(heatwaveMaterial);
        heatwaveObject.renderer.material = ownMaterial;
        heatwaveObject.transform.parent = transform;
    }

    public void Reset()
    {
        duration = defaultDuration;
    }
}
