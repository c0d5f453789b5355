using VektuEngine;

// Distance and height fog from the camera's depth texture: the far plane's four corner rays reach
// the shader as the rows of a matrix, and each corner of the one quad drawn carries its row.
public class GlobalFog : PostEffectsBase
{
    internal const string kFrustumCornersProperty = "_FrustumCornersWS";
    internal const string kCameraPositionProperty = "_CameraWS";
    internal const string kStartDistanceProperty = "_StartDistance";
    internal const string kHeightProperty = "_Y";
    internal const string kDensityProperty = "_GlobalDensity";
    internal const string kFogColorProperty = "_FogColor";
    // Rows of the corners matrix.
    const int kTopLeft = 0;
    const int kTopRight = 1;
    const int kBottomRight = 2;
    const int kBottomLeft = 3;

    public Shader fogShader;
    private Material fogMaterial;
    public int fogMode;
    public float cameraNear = 0.5f;
    public float cameraFar = 50.0f;
    public float cameraFov = 60.0f;
    public float cameraAspect = 1.333333f;
    public float startDistance = 200.0f;
    public float globalDensity = 1.0f;
    public float heightScale = 100.0f;
    public float fogHeight;
    public Color fogColor = new Color(0.5f, 0.5f, 0.5f, 1.0f);

    internal Material FogMaterial { get { return fogMaterial; } }

    public override bool CheckResources()
    {
        CheckSupport(true);
        fogMaterial = CheckShaderAndCreateMaterial(fogShader, fogMaterial);
        if (!effectSupported)
            ReportAutoDisable();
        return effectSupported;
    }

    public void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        if (!CheckResources())
        {
            EffectDevice.Current.Blit(source, destination);
            return;
        }
        Camera own = camera;
        cameraNear = own.nearClipPlane;
        cameraFar = own.farClipPlane;
        cameraFov = own.fieldOfView;
        cameraAspect = own.aspect;
        Transform place = own.transform;
        float halfHeight = Mathf.Tan(cameraFov * 0.5f * 0.0174532924f);
        Vector3 toRight = place.right * cameraNear * halfHeight * cameraAspect;
        Vector3 toTop = place.up * cameraNear * halfHeight;
        Vector3 ahead = place.forward * cameraNear;
        Vector3 topLeft = ahead - toRight + toTop;
        float scale = topLeft.magnitude * cameraFar / cameraNear;

        Matrix4x4 corners = Matrix4x4.identity;
        corners.SetRow(kTopLeft, topLeft.normalized * scale);
        corners.SetRow(kTopRight, (ahead + toRight + toTop).normalized * scale);
        corners.SetRow(kBottomRight, (ahead + toRight - toTop).normalized * scale);
        corners.SetRow(kBottomLeft, (ahead - toRight - toTop).normalized * scale);
        fogMaterial.SetMatrix(kFrustumCornersProperty, corners);
        fogMaterial.SetVector(kCameraPositionProperty, place.position);
        fogMaterial.SetVector(kStartDistanceProperty, new Vector4(1.0f / startDistance, scale - startDistance, 0.0f, 0.0f));
        fogMaterial.SetVector(kHeightProperty, new Vector4(fogHeight, 1.0f / heightScale, 0.0f, 0.0f));
        fogMaterial.SetFloat(kDensityProperty, globalDensity * 0.01f);
        fogMaterial.SetColor(kFogColorProperty, fogColor);
        CustomGraphicsBlit(source, destination, fogMaterial, fogMode);
    }

    // One quad over the target whose vertices carry, as z, the corners matrix row of their corner.
    public static void CustomGraphicsBlit(RenderTexture source, RenderTexture destination, Material material, int pass)
    {
        EffectDevice device = EffectDevice.Current;
        device.Active = destination;
        material.mainTexture = source;
        device.PushMatrix();
        device.LoadOrtho();
        device.SetPass(material, pass);
        device.Begin(EffectDevice.kQuads);
        device.TexCoord2(0.0f, 0.0f);
        device.Vertex3(0.0f, 0.0f, kBottomLeft);
        device.TexCoord2(1.0f, 0.0f);
        device.Vertex3(1.0f, 0.0f, kBottomRight);
        device.TexCoord2(1.0f, 1.0f);
        device.Vertex3(1.0f, 1.0f, kTopRight);
        device.TexCoord2(0.0f, 1.0f);
        device.Vertex3(0.0f, 1.0f, kTopLeft);
        device.End();
        device.PopMatrix();
    }
}
