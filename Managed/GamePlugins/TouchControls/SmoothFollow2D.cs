using VektuEngine;

// Eases its x and y after a followed transform; z stays.
public class SmoothFollow2D : MonoBehaviour
{
    public Transform followed;
    public Transform ownTransform;
    public float followSmoothTime = 0.3f;
    public Vector2 followVelocity;

    MissingReference missing;

    public void Start()
    {
        ownTransform = transform;
    }

    public void Update()
    {
        if (!missing.Check(followed, this, "followed transform"))
            return;
        Vector3 place = ownTransform.position;
        place.x = Mathf.SmoothDamp(place.x, followed.position.x, ref followVelocity.x, followSmoothTime);
        ownTransform.position = place;
        place.y = Mathf.SmoothDamp(place.y, followed.position.y, ref followVelocity.y, followSmoothTime);
        ownTransform.position = place;
    }
}
