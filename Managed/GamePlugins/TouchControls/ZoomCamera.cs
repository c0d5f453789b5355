using VektuEngine;

// Zooms a camera along its own view axis from its rest place, and pulls it in when something
// stands on the line from the line origin to where it would be. Positive zoom moves it forward.
public class ZoomCamera : MonoBehaviour
{
    // Every layer but layers 2 and 8.
    const int kLineMask = ~((1 << 2) | (1 << 8));

    public Transform lineOrigin;
    public Transform ownTransform;
    public float zoomSetting = 0;
    public float zoomLowest = -5;
    public float zoomHighest = 5;
    public float zoomSmoothTime = 1;
    public bool smoothForward = false;
    public Vector3 restLocalPosition;
    public float appliedZoom;
    public float reachableZoom;
    public float appliedZoomVelocity;

    MissingReference missing;

    public void Start()
    {
        ownTransform = transform;
        restLocalPosition = ownTransform.localPosition;
        appliedZoom = zoomSetting;
    }

    public void Update()
    {
        if (!missing.Check(lineOrigin, this, "line origin"))
            return;
        zoomSetting = Mathf.Clamp(zoomSetting, zoomLowest, zoomHighest);
        Vector3 forward = ownTransform.forward;
        Vector3 wanted = ParentPoint(restLocalPosition + ParentDirection(forward * zoomSetting));
        RaycastHit hit;
        if (Physics.Linecast(lineOrigin.position, wanted, out hit, kLineMask))
            reachableZoom = Vector3.Distance(ParentPoint(restLocalPosition), hit.point + forward);
        else
            reachableZoom = zoomSetting;
        reachableZoom = Mathf.Clamp(reachableZoom, zoomLowest, zoomHighest);
        if (!smoothForward && reachableZoom > appliedZoom)
            appliedZoom = reachableZoom;
        else
            appliedZoom = Mathf.SmoothDamp(appliedZoom, reachableZoom, ref appliedZoomVelocity, zoomSmoothTime);
        ownTransform.localPosition = restLocalPosition + ParentDirection(forward * appliedZoom);
    }

    // A camera without a parent is placed in the world.
    Vector3 ParentPoint(Vector3 local)
    {
        Transform parent = ownTransform.parent;
        return parent != null ? parent.TransformPoint(local) : local;
    }

    Vector3 ParentDirection(Vector3 world)
    {
        Transform parent = ownTransform.parent;
        return parent != null ? parent.InverseTransformDirection(world) : world;
    }
}
