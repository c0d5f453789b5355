using VektuEngine;

// The first generation's common base: a support check at start, a material made from the shader
// on first use and destroyed when the effect is disabled.
public class ImageEffectBase : MonoBehaviour
{
    // Hidden, not saved, not editable.
    internal const HideFlags kRuntimeObjectFlags = (HideFlags)13;

    public Shader shader;
    private Material cachedMaterial;

    public void Start()
    {
        EffectDevice device = EffectDevice.Current;
        if (!device.SupportsImageEffects || shader == null || !device.IsSupported(shader))
            enabled = false;
    }

    public Material material
    {
        get { return Made(ref cachedMaterial, shader, kRuntimeObjectFlags); }
    }

    // The cached material, made from the shader when it is missing or destroyed.
    internal static Material Made(ref Material cache, Shader shader, HideFlags flags)
    {
        if (cache == null)
        {
            cache = new Material(shader);
            cache.hideFlags = flags;
        }
        return cache;
    }

    public void OnDisable()
    {
        if (cachedMaterial != null)
            DestroyImmediate(cachedMaterial);
    }
}
