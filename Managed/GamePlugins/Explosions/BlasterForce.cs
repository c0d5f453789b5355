using VektuEngine;

// Pushes every rigid body within its radius away from the explosion, tells its own object about
// each body it hit, and can set each body burning.
public class BlasterForce : BlasterComponent
{
    // The hit notification sent to the force's own object, which needs no receiver.
    public const string kHitMessage = "OnBlasterForceHit";
    // The most colliders one explosion handles, whatever the radius of a stored force takes in.
    public const int kMaxColliders = 1024;
    // What the engine appends to the name of an instantiated copy.
    const string kCopySuffix = "(Clone)";

    public GameObject fireObject;
    public Collider[] hitColliders;
    public GameObject fireInstance;
    public float defaultRadius = 50.0f;
    public float defaultPower = 2400.0f;
    public bool delayedExplosionStarted = false;
    public float explodeDelay = 0.0f;
    public float radius = 0.0f;
    public float power = 0.0f;
    public float fireObjectLife = 0.0f;
    public Vector3 explosionPosition = Vector3.zero;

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
        if (!effectOn || detail < detailThreshold)
            return;
        if (BlasterDelay.Wait(this, ref delayedExplosionStarted, ref explodeDelay))
            return;
        explosionPosition = transform.position;
        hitColliders = Physics.OverlapSphere(explosionPosition, radius);
        Blaster blaster = MyBlaster();
        float upwardsBias = blaster != null ? blaster.upwardsBias : 0.0f;
        int handled = Mathf.Min(hitColliders.Length, kMaxColliders);
        for (int i = 0; i < handled; i++)
        {
            if (!Push(hitColliders[i], upwardsBias))
                break;
        }
        // Also when a burning body ended the loop, so that a delayed force does not push again
        // every frame.
        BlasterDelay.Clear(ref delayedExplosionStarted, ref explodeDelay);
    }

    // False when the body is already burning, which ends the explosion there.
    bool Push(Collider collider, float upwardsBias)
    {
        if (collider == null)
            return true;
        Rigidbody body = collider.rigidbody;
        if (body == null)
            return true;
        body.AddExplosionForce(power * size * 2.0f, explosionPosition, radius * size, 4.0f * upwardsBias * size);
        SendMessage(kHitMessage, (SendMessageOptions)1);
        if (fireObject == null)
            return true;
        if (collider.transform.Find(fireObject.name + kCopySuffix) != null)
            return false;
        fireInstance = Instantiate(fireObject, transform.position, transform.rotation) as GameObject;
        if (fireInstance == null)
            return true;
        fireInstance.transform.parent = collider.transform;
        fireInstance.transform.localPosition = Vector3.zero;
        ParticleEmitter flames = fireInstance.particleEmitter;
        if (flames != null)
        {
            flames.emit = true;
            Destroy(fireInstance, fireObjectLife);
        }
        return true;
    }

    public void Reset()
    {
        radius = defaultRadius;
        power = defaultPower;
    }
}
