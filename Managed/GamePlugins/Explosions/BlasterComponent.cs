using VektuEngine;

// The base of every sub-effect of an explosion: the authored ("start") values, the working values
// the orchestrator derives from them, and the two operations it calls.
public abstract class BlasterComponent : MonoBehaviour
{
    public bool effectOn = true;
    public bool scaledByBlaster = true;
    public float startSize = 1.0f;
    public float size = 1.0f;
    public float explodeDelayMin = 0.0f;
    public float explodeDelayMax = 0.0f;
    public float startDuration = 2.0f;
    public float duration = 2.0f;
    public float timeScale = 1.0f;
    public float startDetail = 1.0f;
    public float detail = 1.0f;
    public Color startColor = Color.white;
    public Color color = Color.white;
    public Vector3 startLocalPosition = Vector3.zero;
    public Vector3 localPosition = Vector3.zero;
    public Vector3 startForce = Vector3.zero;
    public Vector3 force = Vector3.zero;
    public Vector3 startVelocity = Vector3.zero;
    public Vector3 velocity = Vector3.zero;
    public float detailThreshold = 0.0f;

    // Builds the sub-effect's objects.
    public abstract void Init();

    // Fires the sub-effect.
    public abstract void Explode();

    // The working values become the authored ones, which every later rescaling starts from.
    public void SetStartValues()
    {
        startSize = size;
        startForce = force;
        startVelocity = velocity;
        startDuration = duration;
        startDetail = detail;
        startColor = color;
        startLocalPosition = localPosition;
    }

    // The orchestrator on the same game object, or null.
    public Blaster MyBlaster()
    {
        return GetComponent("Blaster") as Blaster;
    }
}
