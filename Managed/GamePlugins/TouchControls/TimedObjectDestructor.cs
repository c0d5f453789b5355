using VektuEngine;

// Destroys its game object a while after it wakes, leaving its children in the world if asked.
public class TimedObjectDestructor : MonoBehaviour
{
    public float lifetime = 1;
    public bool releaseChildren = false;

    public void Awake()
    {
        Invoke("DestroyNow", lifetime);
    }

    public void DestroyNow()
    {
        if (releaseChildren)
            transform.DetachChildren();
        DestroyObject(gameObject);
    }
}
