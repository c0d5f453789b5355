using VektuEngine;

// Stands where a followed transform stands, and looks its way when asked.
public class FollowTransform : MonoBehaviour
{
    public Transform followed;
    public Transform ownTransform;
    public bool copyForward = false;

    MissingReference missing;

    public void Start()
    {
        ownTransform = transform;
    }

    public void Update()
    {
        if (!missing.Check(followed, this, "followed transform"))
            return;
        ownTransform.position = followed.position;
        if (copyForward)
            ownTransform.forward = followed.forward;
    }
}
