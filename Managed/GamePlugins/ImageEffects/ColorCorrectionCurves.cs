using VektuEngine;

// Remaps each colour channel through a curve baked into 256-entry lookups; optionally a second set
// of curves for far pixels, blended by a depth curve, and a selective colour replacement after.
public class ColorCorrectionCurves : PostEffectsBase
{
    internal const string kRgbLookupProperty = "_RgbTex";
    internal const string kDepthCurveProperty = "_ZCurve";
    internal const string kRgbDepthLookupProperty = "_RgbDepthTex";
    internal const string kFromColorProperty = "_CoolFromColor";
    internal const string kToColorProperty = "_CoolToColor";
    internal const int kLookupSize = 256;
    // Rows of the colour lookups: red, green, blue; the fourth stays unused.
    const int kColorLookupRows = 4;

    public AnimationCurve redCurve;
    public AnimationCurve greenCurve;
    public AnimationCurve blueCurve;
    public AnimationCurve depthCurve;
    public AnimationCurve depthRedCurve;
    public AnimationCurve depthGreenCurve;
    public AnimationCurve depthBlueCurve;
    private Material curvesMaterial;
    private Material depthCurvesMaterial;
    private Material selectiveMaterial;
    internal Texture2D rgbLookup;
    internal Texture2D rgbDepthLookup;
    internal Texture2D depthLookup;
    public Shader depthCurvesShader;
    public Shader curvesShader;
    public Shader selectiveShader;
    public bool useDepth;
    public bool selective;
    public Color selectiveFromColor = Color.white;
    public Color selectiveToColor = Color.white;
    public int curvesMode;
    public bool refreshFlag = true;
    public bool refreshPending = true;

    internal Material CurvesMaterial { get { return curvesMaterial; } }
    internal Material DepthCurvesMaterial { get { return depthCurvesMaterial; } }
    internal Material SelectiveMaterial { get { return selectiveMaterial; } }

    public void Awake()
    {
    }

    public override void Start()
    {
        base.Start();
        refreshPending = true;
    }

    public override bool CheckResources()
    {
        CheckSupport(curvesMode == 1);
        curvesMaterial = CheckShaderAndCreateMaterial(curvesShader, curvesMaterial);
        depthCurvesMaterial = CheckShaderAndCreateMaterial(depthCurvesShader, depthCurvesMaterial);
        selectiveMaterial = CheckShaderAndCreateMaterial(selectiveShader, selectiveMaterial);
        rgbLookup = PreparedLookup(rgbLookup, kColorLookupRows);
        rgbDepthLookup = PreparedLookup(rgbDepthLookup, kColorLookupRows);
        depthLookup = PreparedLookup(depthLookup, 1);
        if (!effectSupported)
            ReportAutoDisable();
        return effectSupported;
    }

    // Made once; not saved and clamped on every call.
    static Texture2D PreparedLookup(Texture2D lookup, int rows)
    {
        if (lookup == null)
            lookup = new Texture2D(kLookupSize, rows, TextureFormat.ARGB32, false, true);
        lookup.hideFlags = HideFlags.NotSaved;
        lookup.wrapMode = TextureWrapMode.Clamp;
        return lookup;
    }

    // Column x holds the curves at x/255, each clamped to 0..1. A missing channel curve keeps the
    // old lookups; a missing depth or far curve keeps only its own rows.
    public virtual void UpdateParameters()
    {
        if (redCurve == null || greenCurve == null || blueCurve == null)
            return;
        AnimationCurve[] colorCurves = { redCurve, greenCurve, blueCurve };
        AnimationCurve[] farCurves = { depthRedCurve, depthGreenCurve, depthBlueCurve };
        Texture2D colors = rgbLookup, farColors = rgbDepthLookup, depths = depthLookup;
        for (int x = 0; x < kLookupSize; x++)
        {
            float t = x / (float)(kLookupSize - 1);
            for (int row = 0; row < colorCurves.Length; row++)
            {
                float near = Mathf.Clamp01(colorCurves[row].Evaluate(t));
                colors.SetPixel(x, row, new Color(near, near, near));
                if (farCurves[row] != null)
                {
                    float far = Mathf.Clamp01(farCurves[row].Evaluate(t));
                    farColors.SetPixel(x, row, new Color(far, far, far));
                }
            }
            if (depthCurve != null)
            {
                float z = Mathf.Clamp01(depthCurve.Evaluate(t));
                depths.SetPixel(x, 0, new Color(z, z, z));
            }
        }
        colors.Apply();
        farColors.Apply();
        depths.Apply();
    }

    // For scripts that changed the curves.
    public void UpdateTextures()
    {
        UpdateParameters();
    }

    public void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        EffectDevice device = EffectDevice.Current;
        if (!CheckResources())
        {
            device.Blit(source, destination);
            return;
        }
        if (refreshPending)
        {
            UpdateParameters();
            refreshPending = false;
        }
        if (useDepth)
            camera.depthTextureMode |= DepthTextureMode.Depth;
        RenderTexture target = selective
            ? device.GetTemporary(source.width, source.height, 0, RenderTextureFormat.Default) : destination;
        if (useDepth)
        {
            depthCurvesMaterial.SetTexture(kRgbLookupProperty, rgbLookup);
            depthCurvesMaterial.SetTexture(kDepthCurveProperty, depthLookup);
            depthCurvesMaterial.SetTexture(kRgbDepthLookupProperty, rgbDepthLookup);
            device.Blit(source, target, depthCurvesMaterial);
        }
        else
        {
            curvesMaterial.SetTexture(kRgbLookupProperty, rgbLookup);
            device.Blit(source, target, curvesMaterial);
        }
        if (selective)
        {
            selectiveMaterial.SetColor(kFromColorProperty, selectiveFromColor);
            selectiveMaterial.SetColor(kToColorProperty, selectiveToColor);
            device.Blit(target, destination, selectiveMaterial);
            device.ReleaseTemporary(target);
        }
    }
}
