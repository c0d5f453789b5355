using VektuEngine;

// Film grain: a grid of quads, each one noise tile on screen, every tile offset into the noise by
// a random whole number of texels each frame; the shader mixes the noise in per channel.
public class NoiseAndGrain : PostEffectsBase
{
    internal const string kChannelNoiseProperty = "_NoisePerChannel";
    internal const string kChannelTilingProperty = "_NoiseTilingPerChannel";
    internal const string kAmountProperty = "_NoiseAmount";
    internal const string kNoiseTextureProperty = "_NoiseTex";
    const float kDepth = 0.1f;

    public Shader noiseShader;
    public Texture2D noiseTexture;
    private Material noiseMaterial;
    public float noiseIntensity = 1.0f;
    public float blackIntensity = 1.0f;
    public float whiteIntensity = 1.0f;
    public Vector3 channelNoise = new Vector3(0.975f, 0.875f, 1.2f);
    public Vector3 channelTiling = new Vector3(24.0f, 28.0f, 34.0f);
    public int noiseFilter = 1;
    // The missing noise texture is named once, not every frame.
    private bool reportedMissingNoise;

    internal Material NoiseMaterial { get { return noiseMaterial; } }

    public override bool CheckResources()
    {
        CheckSupport(false);
        noiseMaterial = CheckShaderAndCreateMaterial(noiseShader, noiseMaterial);
        if (!effectSupported)
            ReportAutoDisable();
        return effectSupported;
    }

    public void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        EffectDevice device = EffectDevice.Current;
        if (!CheckResources() || noiseTexture == null)
        {
            if (effectSupported && !reportedMissingNoise)
            {
                Debug.LogWarning("NoiseAndGrain has no noise texture, so the image is copied unchanged: " + ToString());
                reportedMissingNoise = true;
            }
            device.Blit(source, destination);
            return;
        }
        noiseMaterial.SetVector(kChannelNoiseProperty, channelNoise);
        noiseMaterial.SetVector(kChannelTilingProperty, channelTiling);
        noiseMaterial.SetVector(kAmountProperty, new Vector4(noiseIntensity, blackIntensity, whiteIntensity, 0.0f));
        noiseMaterial.SetTexture(kNoiseTextureProperty, noiseTexture);
        // A filter mode from the scene outside the texture's modes is kept to them.
        noiseTexture.filterMode = (FilterMode)Mathf.Clamp(noiseFilter, (int)FilterMode.Point, (int)FilterMode.Trilinear);
        DrawNoiseQuadGrid(source, destination, noiseMaterial, noiseTexture, 0);
    }

    // One batch of quads, each a tile of the noise, covering the target; the last column and row
    // may reach past its edge.
    public static void DrawNoiseQuadGrid(RenderTexture source, RenderTexture destination, Material material, Texture2D noise, int pass)
    {
        EffectDevice device = EffectDevice.Current;
        device.Active = destination;
        float size = noise.width;
        float tiles = source.width / size;
        float aspect = (float)source.width / source.height;
        material.mainTexture = source;
        device.PushMatrix();
        device.LoadOrtho();
        float stepX = 1.0f / tiles;
        float stepY = stepX * aspect;
        float texel = size / noise.width * (1.0f / size);
        device.SetPass(material, pass);
        device.Begin(EffectDevice.kQuads);
        for (int column = 0; column * stepX < 1.0f; column++)
        {
            float x = column * stepX;
            for (int row = 0; row * stepY < 1.0f; row++)
            {
                float y = row * stepY;
                float u = Mathf.Floor(Random.value * size) / size;
                float v = Mathf.Floor(Random.value * size) / size;
                Corner(device, u, v, 0.0f, 0.0f, x, y);
                Corner(device, u + texel, v, 1.0f, 0.0f, x + stepX, y);
                Corner(device, u + texel, v + texel, 1.0f, 1.0f, x + stepX, y + stepY);
                Corner(device, u, v + texel, 0.0f, 1.0f, x, y + stepY);
            }
        }
        device.End();
        device.PopMatrix();
    }

    static void Corner(EffectDevice device, float u, float v, float tileU, float tileV, float x, float y)
    {
        device.MultiTexCoord2(0, u, v);
        device.MultiTexCoord2(1, tileU, tileV);
        device.Vertex3(x, y, kDepth);
    }
}
