using VektuEngine;

// Throws copies of a debris prefab outwards from the explosion; they go after the explosion's
// duration.
public class BlasterSpray : BlasterComponent
{
    // The most copies one spray makes, whatever count and detail a stored spray holds.
    public const int kMaxCopies = 256;

    public GameObject sprayObject;
    public int count = 10;
    public float startingRadius = 0.0f;
    public float minScale = 1.0f;
    public float maxScale = 1.0f;
    public bool delayedExplosionStarted = false;
    public float explodeDelay = 0.0f;

    bool reportedNoBody;

    public override void Init()
    {
    }

    public void Update()
    {
        if (BlasterDelay.CountDown(ref delayedExplosionStarted, ref explodeDelay))
            Explode();
    }

    public override void Explode()
    {
        if (BlasterDelay.Wait(this, ref delayedExplosionStarted, ref explodeDelay))
            return;
        int copies = sprayObject != null ? Copies() : 0;
        for (int i = 0; i < copies; i++)
            Throw();
        // After the loop, so that a count of 0 does not leave the spray pending for ever.
        BlasterDelay.Clear(ref delayedExplosionStarted, ref explodeDelay);
    }

    // detail x count truncated, at most the limit; none for a value that is not a number.
    int Copies()
    {
        float n = detail * count;
        if (!(n > 0.0f))
            return 0;
        return n >= kMaxCopies ? kMaxCopies : (int)n;
    }

    void Throw()
    {
        Vector3 offset = Random.onUnitSphere * startingRadius * size;
        Vector3 speed = velocity * size;
        var copy = Instantiate(sprayObject, transform.position + offset, transform.rotation) as GameObject;
        if (copy == null)
            return;
        copy.transform.parent = transform;
        float scale = (minScale + Random.value * (maxScale - minScale)) * size;
        copy.transform.localScale = new Vector3(scale, scale, scale);
        Rigidbody body = copy.rigidbody;
        if (body != null)
            body.velocity = Vector3.Scale(offset.normalized, speed);
        else if (!reportedNoBody)
        {
            Debug.LogWarning("BlasterSpray: " + sprayObject.name + " has no rigid body to throw");
            reportedNoBody = true;
        }
        Destroy(copy, duration * timeScale);
    }

    public void Reset()
    {
        velocity = new Vector3(15.0f, 15.0f, 15.0f);
    }
}
