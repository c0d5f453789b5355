using VektuEngine;

// Gives a debris piece a particle trail that starts and stops at random times after its start,
// and one of two materials at random.
public class Blaster_Spray_Helper : MonoBehaviour
{
    public Material materialA;
    public Material materialB;
    public float startTimeMin = 0.0f;
    public float startTimeMax = 0.0f;
    public float stopTimeMin = 10.0f;
    public float stopTimeMax = 10.0f;
    public float startTime = 0.0f;
    public float stopTime = 0.0f;
    public float spawnTime = 0.0f;
    public bool emitInitially = false;

    ParticleEmitter trail;

    public void Main()
    {
    }

    public void Start()
    {
        trail = particleEmitter;
        Renderer look = renderer;
        if (trail == null || look == null)
            Debug.LogWarning("Blaster_Spray_Helper: " + name + " has no particle emitter or no renderer");
        if (trail != null)
        {
            emitInitially = trail.emit;
            trail.emit = false;
        }
        spawnTime = Time.time;
        startTime = Random.value * (startTimeMax - startTimeMin) + startTimeMin + Time.time;
        stopTime = Random.value * (stopTimeMax - stopTimeMin) + stopTimeMin + Time.time;
        bool takeB = Random.value <= 0.5f;
        if (look != null)
            look.material = takeB ? materialB : materialA;
    }

    public void FixedUpdate()
    {
        if (trail == null)
            return;
        if (Time.time > startTime)
            trail.emit = emitInitially;
        if (Time.time > stopTime)
            trail.emit = false;
    }
}
