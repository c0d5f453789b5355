using VektuEngine;

// Immediate-mode quads for image effects: a full-screen quad over a rectangle, a quad on a plane
// facing the camera, and one-pixel borders. Every pass of the material draws.
public class PostEffectsHelper : MonoBehaviour
{
    private const float kQuadDepth = 0.1f;

    public void Start()
    {
    }

    public void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        Debug.Log("PostEffectsHelper draws nothing: use its static drawing helpers.");
    }

    public static void DrawLowLevelPlaneAlignedWithCamera(float distance, RenderTexture source,
                                                          RenderTexture destination, Material material,
                                                          Camera camera)
    {
        EffectDevice device = EffectDevice.Current;
        device.Active = destination;
        material.mainTexture = source;
        device.PushMatrix();
        device.LoadIdentity();
        device.LoadProjectionMatrix(camera.projectionMatrix);
        float halfAngle = camera.fieldOfView * 0.5f * 0.0174532924f;
        float c = Mathf.Cos(halfAngle) / Mathf.Sin(halfAngle);
        float aspect = camera.aspect;
        const float scale = 1.0f;
        float left = aspect / -c * distance * scale;
        float right = aspect / c * distance * scale;
        float bottom = 1.0f / -c * distance * scale;
        float top = 1.0f / c * distance * scale;
        for (int pass = 0; pass < material.passCount; pass++)
        {
            device.SetPass(material, pass);
            device.Begin(EffectDevice.kQuads);
            FlippedQuad(device, left, right, bottom, top, -distance);
            device.End();
        }
        device.PopMatrix();
    }

    public static void DrawBorder(RenderTexture destination, Material material)
    {
        EffectDevice device = EffectDevice.Current;
        device.Active = destination;
        device.PushMatrix();
        device.LoadOrtho();
        float pixelWidth = 1.0f / destination.width;
        float pixelHeight = 1.0f / destination.height;
        for (int pass = 0; pass < material.passCount; pass++)
        {
            device.SetPass(material, pass);
            device.Begin(EffectDevice.kQuads);
            FlippedQuad(device, 0.0f, pixelWidth, 0.0f, 1.0f, kQuadDepth);
            FlippedQuad(device, 1.0f - pixelWidth, 1.0f, 0.0f, 1.0f, kQuadDepth);
            FlippedQuad(device, 0.0f, 1.0f, 0.0f, pixelHeight, kQuadDepth);
            FlippedQuad(device, 0.0f, 1.0f, 1.0f - pixelHeight, 1.0f, kQuadDepth);
            device.End();
        }
        device.PopMatrix();
    }

    public static void DrawLowLevelQuad(float x1, float x2, float y1, float y2, RenderTexture source,
                                        RenderTexture destination, Material material)
    {
        EffectDevice device = EffectDevice.Current;
        device.Active = destination;
        material.mainTexture = source;
        device.PushMatrix();
        device.LoadOrtho();
        for (int pass = 0; pass < material.passCount; pass++)
        {
            device.SetPass(material, pass);
            device.Begin(EffectDevice.kQuads);
            FlippedQuad(device, x1, x2, y1, y2, kQuadDepth);
            device.End();
        }
        device.PopMatrix();
    }

    // Corners (left, bottom), (right, bottom), (right, top), (left, top), the image flipped
    // vertically.
    private static void FlippedQuad(EffectDevice device, float left, float right, float bottom, float top, float z)
    {
        device.TexCoord2(0.0f, 1.0f);
        device.Vertex3(left, bottom, z);
        device.TexCoord2(1.0f, 1.0f);
        device.Vertex3(right, bottom, z);
        device.TexCoord2(1.0f, 0.0f);
        device.Vertex3(right, top, z);
        device.TexCoord2(0.0f, 0.0f);
        device.Vertex3(left, top, z);
    }
}
