using VektuEngine;

// Blends every new frame into a history kept from frame to frame, so moving things leave trails.
public class MotionBlur : ImageEffectBase
{
    // The new frame always contributes at least 8 % of each blend.
    internal const float kMaxTrail = 0.92f;
    internal const string kBlendProperty = "_AccumOrig";

    internal RenderTexture accumulationTexture;
    public float trailAmount = 0.8f;
    public bool extraSoftening;

    public new void Start()
    {
        if (!EffectDevice.Current.SupportsRenderTextures)
        {
            enabled = false;
            return;
        }
        base.Start();
    }

    public new void OnDisable()
    {
        base.OnDisable();
        if (accumulationTexture != null)
            DestroyImmediate(accumulationTexture);
    }

    public void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        EffectDevice device = EffectDevice.Current;
        if (accumulationTexture == null || accumulationTexture.width != source.width ||
            accumulationTexture.height != source.height)
            StartHistory(source);
        if (extraSoftening)
        {
            RenderTexture blurred = BlurEffect.QuarterTemporary(source);
            device.Blit(accumulationTexture, blurred);
            device.Blit(blurred, accumulationTexture);
            device.ReleaseTemporary(blurred);
        }
        trailAmount = Mathf.Clamp(trailAmount, 0.0f, kMaxTrail);
        material.SetTexture("_MainTex", accumulationTexture);
        material.SetFloat(kBlendProperty, 1.0f - trailAmount);
        device.Blit(source, accumulationTexture, material);
        device.Blit(accumulationTexture, destination);
    }

    // The history starts again from the current frame.
    void StartHistory(RenderTexture source)
    {
        if (accumulationTexture != null)
            DestroyImmediate(accumulationTexture);
        accumulationTexture = new RenderTexture(source.width, source.height, 0);
        accumulationTexture.hideFlags = kRuntimeObjectFlags;
        EffectDevice.Current.Blit(source, accumulationTexture);
    }
}
