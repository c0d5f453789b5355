// A standard sub-effect the orchestrator creates when the explosion lacks one; it does nothing
// yet.
public class BlasterGlow : BlasterComponent
{
    public override void Init()
    {
    }

    public override void Explode()
    {
    }

    public void Reset()
    {
    }
}
