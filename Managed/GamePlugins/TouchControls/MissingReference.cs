using VektuEngine;

// Fields that scenes and bundles leave unset: a component without what it needs says so once and
// then does nothing, rather than failing every frame.
internal struct MissingReference
{
    bool reported;

    // True when the reference is there; otherwise logs, the first time, what the owner lacks.
    public bool Check(Object reference, Component owner, string what)
    {
        if (reference != null)
            return true;
        if (!reported)
        {
            reported = true;
            Debug.LogError(owner.GetType().Name + " on \"" + owner.gameObject.name + "\" has no " + what +
                           " and does nothing");
        }
        return false;
    }
}
