using VektuEngine;

// Keeps the local rotation about one axis within a range of the angle it started at, like a
// joint's limit: outside it the angle snaps to the nearer limit.
public class RotationConstraint : MonoBehaviour
{
    public Transform ownTransform;
    public int limitedAxis;
    public float lowestAngle;
    public float highestAngle;
    public Vector3 axisVector;
    public Quaternion lowestRotation;
    public Quaternion highestRotation;
    public float angleRange;

    bool reportedAxis;

    public void Start()
    {
        ownTransform = transform;
        if (!AxisIsKnown())
            return;
        axisVector = Vector3.zero;
        axisVector[limitedAxis] = 1;
        Quaternion start = Quaternion.AngleAxis(ownTransform.localEulerAngles[limitedAxis], axisVector);
        lowestRotation = start * Quaternion.AngleAxis(lowestAngle, axisVector);
        highestRotation = start * Quaternion.AngleAxis(highestAngle, axisVector);
        angleRange = highestAngle - lowestAngle;
    }

    public void LateUpdate()
    {
        if (!AxisIsKnown())
            return;
        Vector3 euler = ownTransform.localEulerAngles;
        Quaternion current = Quaternion.AngleAxis(euler[limitedAxis], axisVector);
        float fromLowest = Quaternion.Angle(current, lowestRotation);
        float fromHighest = Quaternion.Angle(current, highestRotation);
        if (fromLowest <= angleRange && fromHighest <= angleRange)
            return;
        Quaternion nearer = fromHighest >= fromLowest ? lowestRotation : highestRotation;
        euler[limitedAxis] = nearer.eulerAngles[limitedAxis];
        ownTransform.localEulerAngles = euler;
    }

    // Axes come from scene data: one outside x, y and z is reported once and limits nothing.
    bool AxisIsKnown()
    {
        if (limitedAxis >= 0 && limitedAxis <= 2)
            return true;
        if (!reportedAxis)
        {
            reportedAxis = true;
            Debug.LogError("RotationConstraint on \"" + gameObject.name + "\" limits axis " + limitedAxis +
                           ", not 0, 1 or 2, and does nothing");
        }
        return false;
    }
}
