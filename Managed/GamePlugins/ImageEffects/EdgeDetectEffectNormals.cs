using VektuEngine;

// Outlines from the camera's depth and normals, optionally over a plain background colour.
public class EdgeDetectEffectNormals : PostEffectsBase
{
    internal const string kSensitivityProperty = "_Sensitivity";
    internal const string kEdgesOnlyProperty = "_BgFade";
    internal const string kBackgroundProperty = "_BgColor";

    public Shader edgeShader;
    private Material edgeMaterial;
    public int edgeMode;
    public float depthSensitivity = 1.0f;
    public float normalSensitivity = 1.0f;
    public float edgesOnly;
    public Color edgesOnlyColor = Color.white;

    internal Material EdgeMaterial { get { return edgeMaterial; } }

    public override bool CheckResources()
    {
        CheckSupport(true);
        edgeMaterial = CheckShaderAndCreateMaterial(edgeShader, edgeMaterial);
        if (!effectSupported)
            ReportAutoDisable();
        return effectSupported;
    }

    public void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        EffectDevice device = EffectDevice.Current;
        if (!CheckResources())
        {
            device.Blit(source, destination);
            return;
        }
        source.filterMode = FilterMode.Point;
        edgeMaterial.SetVector(kSensitivityProperty, new Vector4(depthSensitivity, normalSensitivity, 1.0f, normalSensitivity));
        edgeMaterial.SetFloat(kEdgesOnlyProperty, edgesOnly);
        edgeMaterial.SetVector(kBackgroundProperty, edgesOnlyColor);
        device.Blit(source, destination, edgeMaterial, edgeMode == 0 ? 0 : 1);
    }
}
