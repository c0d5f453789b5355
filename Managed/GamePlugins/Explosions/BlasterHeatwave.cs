// The refraction sub-effect, which the orchestrator creates only when asked to and on a device
// with image effects; it does nothing yet.
public class BlasterHeatwave : BlasterComponent
{
    public float defaultDuration = 0.25f;

    public override void Init()
    {
    }

    public override void Explode()
    {
    }

    public void Reset()
    {
        duration = defaultDuration;
    }
}
