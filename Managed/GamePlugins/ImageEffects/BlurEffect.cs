using VektuEngine;

// Blurs the image with four-tap cone passes at a quarter of its size, shown in its place.
public class BlurEffect : MonoBehaviour
{
    // Counts come from scenes and bundles unchecked; more passes than this change nothing visible.
    internal const int kMaxIterations = 64;

    public Shader blurShader;
    public int iterationCount = 3;
    public float spreadStep = 0.6f;

    // Shared by every blur effect; made from the shader of the first that asks.
    private static Material s_Material;

    public Material material
    {
        get { return ImageEffectBase.Made(ref s_Material, blurShader, HideFlags.NotSaved); }
    }

    public void Start()
    {
        EffectDevice device = EffectDevice.Current;
        if (!device.SupportsImageEffects || blurShader == null || !device.IsSupported(material.shader))
            enabled = false;
    }

    public void OnDisable()
    {
        if (s_Material != null)
            DestroyImmediate(s_Material);
    }

    public void FourTapCone(RenderTexture source, RenderTexture destination, int iteration)
    {
        float o = 0.5f + iteration * spreadStep;
        EffectDevice.Current.BlitMultiTap(source, destination, material, new Vector2[] {
            new Vector2(-o, -o), new Vector2(-o, o), new Vector2(o, o), new Vector2(o, -o) });
    }

    public void DownSample4x(RenderTexture source, RenderTexture destination)
    {
        EffectDevice.Current.BlitMultiTap(source, destination, material, new Vector2[] {
            new Vector2(-1.0f, -1.0f), new Vector2(-1.0f, 1.0f), new Vector2(1.0f, 1.0f), new Vector2(1.0f, -1.0f) });
    }

    public void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        EffectDevice device = EffectDevice.Current;
        RenderTexture a = QuarterTemporary(source);
        RenderTexture b = QuarterTemporary(source);
        DownSample4x(source, a);
        int iterations = Mathf.Clamp(iterationCount, 0, kMaxIterations);
        for (int i = 0; i < iterations; i++)
        {
            if (i % 2 == 0)
                FourTapCone(a, b, i);
            else
                FourTapCone(b, a, i);
        }
        device.Blit(iterations % 2 == 0 ? a : b, destination);
        device.ReleaseTemporary(a);
        device.ReleaseTemporary(b);
    }

    // A quarter of the source's size, at least one texel each way, without depth.
    internal static RenderTexture QuarterTemporary(RenderTexture source)
    {
        return EffectDevice.Current.GetTemporary(Mathf.Max(source.width / 4, 1), Mathf.Max(source.height / 4, 1), 0,
                                                 RenderTextureFormat.Default);
    }
}
