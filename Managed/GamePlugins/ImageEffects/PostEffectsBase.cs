using VektuEngine;

// The second generation's common base: decides whether the effect can run on this device, makes
// its materials from its shaders and turns it off with a message when something is missing.
public class PostEffectsBase : MonoBehaviour
{
    public bool hdrTexturesSupported = true;
    public bool effectSupported = true;

    internal static string MissingShaderText(Object effect)
    {
        return "An image effect has no shader: " + effect.ToString();
    }

    public virtual void DrawBorder(RenderTexture destination, Material material)
    {
        PostEffectsHelper.DrawBorder(destination, material);
    }

    public virtual void NotSupported()
    {
        enabled = false;
        effectSupported = false;
    }

    public virtual bool CheckShader(Shader shader)
    {
        Debug.Log(UnsupportedShaderText(shader));
        if (shader == null || !EffectDevice.Current.IsSupported(shader))
            NotSupported();
        return false;
    }

    public virtual void ReportAutoDisable()
    {
        Debug.LogWarning("The image effect " + ToString() + " is off: this device does not support it.");
    }

    public virtual bool CheckSupport(bool needDepth, bool needHdr)
    {
        if (!CheckSupport(needDepth))
            return false;
        if (needHdr && !hdrTexturesSupported)
        {
            NotSupported();
            return false;
        }
        return true;
    }

    public virtual bool CheckSupport(bool needDepth)
    {
        EffectDevice device = EffectDevice.Current;
        effectSupported = true;
        hdrTexturesSupported = device.SupportsRenderTextureFormat(RenderTextureFormat.ARGBHalf);
        if (!device.SupportsImageEffects || !device.SupportsRenderTextures)
        {
            NotSupported();
            return false;
        }
        if (needDepth && !device.SupportsRenderTextureFormat(RenderTextureFormat.Depth))
        {
            NotSupported();
            return false;
        }
        if (needDepth)
        {
            Camera own = GetComponent<Camera>();
            own.depthTextureMode |= DepthTextureMode.Depth;
        }
        return true;
    }

    public virtual void Start()
    {
        CheckResources();
    }

    public virtual bool CheckResources()
    {
        Debug.LogWarning("CheckResources is not overridden in " + ToString() + ".");
        return effectSupported;
    }

    public virtual bool CheckSupport()
    {
        return CheckSupport(false);
    }

    public virtual void OnEnable()
    {
        effectSupported = true;
    }

    public virtual Material CreateMaterial(Shader shader, Material material)
    {
        if (shader == null)
        {
            Debug.Log(MissingShaderText(this));
            return null;
        }
        bool supported = EffectDevice.Current.IsSupported(shader);
        if (material != null && material.shader == shader && supported)
            return material;
        if (!supported)
            return null;
        return NewMaterial(shader);
    }

    public virtual Material CheckShaderAndCreateMaterial(Shader shader, Material material)
    {
        if (shader == null)
        {
            Debug.Log(MissingShaderText(this));
            enabled = false;
            effectSupported = false;
            return null;
        }
        bool supported = EffectDevice.Current.IsSupported(shader);
        if (supported && material != null && material.shader == shader)
            return material;
        if (!supported)
        {
            NotSupported();
            Debug.LogError(UnsupportedShaderText(shader));
            return null;
        }
        return NewMaterial(shader);
    }

    private string UnsupportedShaderText(Shader shader)
    {
        return "The shader " + (shader != null ? shader.ToString() : "null") + " of " + ToString() +
               " cannot run on this device, so the effect turns itself off.";
    }

    private static Material NewMaterial(Shader shader)
    {
        Material made = new Material(shader);
        // A creation that made no live object answers a real null.
        if (made == null)
            return null;
        made.hideFlags = HideFlags.NotSaved;
        return made;
    }
}
