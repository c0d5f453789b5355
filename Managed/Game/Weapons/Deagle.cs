using VektuEngine;

// The pistol: the firearm with a first-person model of its own and its prefab's values. Its own
// entry points let remote calls by name reach this class.
public class Deagle : Ak47
{
    public new const string ModelName = "DeagleModel";

    protected override string FirstPersonModel
    {
        get { return ModelName; }
    }

    protected override string HandsName
    {
        get { return ModelName; }
    }

    public override void Awake()
    {
        base.Awake();
        if (EnableLogging)
            Debug.Log("Deagle " + name + ": awake");
    }

    [RPC]
    public override void SetMouseButton(bool b)
    {
        base.SetMouseButton(b);
    }

    [RPC]
    public override void Reload()
    {
        base.Reload();
    }
}
