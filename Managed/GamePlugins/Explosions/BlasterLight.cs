using VektuEngine;

// A point light that flashes in the explosion's colour and fades out linearly.
public class BlasterLight : BlasterComponent
{
    const string kLightClass = "Light";
    const float kRangePerSize = 50.0f;

    public GameObject lightObject;
    public Light lightComponent;
    public float defaultIntensity = 1.0f;
    public Color defaultColor = Color.white;
    public float fadeTime = 0.0f;
    public float explodeTime = -1000.0f;
    public float intensity = 0.0f;
    public float reduceAmount = 0.0f;

    public override void Init()
    {
        lightObject = new GameObject(kLightClass);
        lightObject.transform.parent = transform;
        lightObject.transform.localPosition = localPosition;
        lightComponent = lightObject.AddComponent(kLightClass) as Light;
        if (lightComponent == null)
        {
            Debug.LogWarning("BlasterLight: " + name + " could not get its light");
            return;
        }
        lightComponent.type = LightType.Point;
        lightComponent.enabled = false;
    }

    public void Update()
    {
        if (lightComponent == null)
            return;
        if (Time.time >= explodeTime + fadeTime || lightComponent.intensity <= 0.0f)
        {
            lightComponent.enabled = false;
            return;
        }
        reduceAmount = intensity * (Time.deltaTime / fadeTime);
        lightComponent.intensity -= reduceAmount;
    }

    public override void Explode()
    {
        if (detail < detailThreshold || lightComponent == null)
            return;
        lightComponent.color = color;
        lightComponent.range = size * kRangePerSize;
        fadeTime = duration * timeScale;
        lightComponent.enabled = true;
        lightComponent.intensity = intensity;
        explodeTime = Time.time;
    }

    public void Reset()
    {
        color = defaultColor;
        intensity = defaultIntensity;
    }
}
