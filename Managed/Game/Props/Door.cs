using VektuEngine;

// A door made from a placeholder of the door tag; opening it comes with the props issue.
public class Door : Bs, IReset
{
    public AnimationClip openClip;
    public AnimationClip closeClip;
    public bool isOpen;

    public void Reset()
    {
    }
}
