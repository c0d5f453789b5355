using VektuEngine;

// Removes its object once its life has run out.
public class AutoDestroy : MonoBehaviour
{
    public float lifeTime = 0.0f;

    public void Main()
    {
    }

    public void Update()
    {
        lifeTime -= Time.deltaTime;
        if (lifeTime < 0.0f)
            Destroy(gameObject);
    }
}
