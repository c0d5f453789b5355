// The root of the game's behaviours, between the networked behaviour and Bs: three hooks that
// tool components override.
public class Base : Parley.MonoBehaviour
{
    public virtual void OnEditorGui()
    {
    }

    public virtual void Init()
    {
    }

    public virtual void OnSelectionChanged()
    {
    }
}
