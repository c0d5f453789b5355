using VektuEngine;

// Rolls a ball with the device's tilt: the tilt pushes its body, and its mesh turns by the way it
// rolled over its circumference.
public class RollABall : MonoBehaviour
{
    const float kTwoPi = 6.2831855f;

    public Vector3 tiltForce = Vector3.zero;
    public float forceScale = 0;
    public float rollCircumference;
    public Vector3 lastPosition;

    MissingReference missing;

    public void Start()
    {
        Collider shape = GetComponent<Collider>();
        if (shape != null)
            rollCircumference = kTwoPi * shape.bounds.extents.x;
        lastPosition = transform.position;
    }

    public void Update()
    {
        Rigidbody body = GetComponent<Rigidbody>();
        if (!missing.Check(body, this, "rigid body"))
            return;
        Vector3 tilt = Input.acceleration;
        tiltForce.x = -tilt.y;
        tiltForce.z = tilt.x;
        body.AddForce(tiltForce * forceScale * Time.deltaTime);
    }

    // A ball of no size has nothing to roll on.
    public void LateUpdate()
    {
        Vector3 position = transform.position;
        Vector3 moved = position - lastPosition;
        if (rollCircumference > 0)
            transform.Rotate(new Vector3(moved.z, 0, -moved.x) / rollCircumference * 360, Space.World);
        lastPosition = position;
    }
}
