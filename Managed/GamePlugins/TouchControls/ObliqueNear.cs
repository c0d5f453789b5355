using VektuEngine;

// Tilts its camera's near clip plane onto a horizontal plane through a transform, so that what
// lies below the plane is clipped away.
public class ObliqueNear : MonoBehaviour
{
    // Below this the plane passes through the camera.
    const float kThroughCamera = 1e-6f;

    public Transform clipPlaneTransform;

    MissingReference missing;
    bool applied;
    Matrix4x4 ownProjection;
    Matrix4x4 appliedProjection;

    public void OnPreCull()
    {
        Camera view = GetComponent<Camera>();
        if (!missing.Check(view, this, "camera") || !missing.Check(clipPlaneTransform, this, "clip plane transform"))
            return;
        // From the camera's own projection each time, not from the one tilted last frame, unless
        // someone else has set another since.
        Matrix4x4 current = view.projectionMatrix;
        if (!applied || !current.Equals(appliedProjection))
            ownProjection = current;
        Matrix4x4 worldToCamera = view.worldToCameraMatrix;
        Vector3 point = worldToCamera.MultiplyPoint(clipPlaneTransform.position);
        Vector3 normal = worldToCamera.MultiplyVector(-Vector3.up).normalized;
        var plane = new Vector4(normal.x, normal.y, normal.z, -Vector3.Dot(normal, point));
        appliedProjection = CalculateObliqueMatrix(ownProjection, plane);
        applied = true;
        view.projectionMatrix = appliedProjection;
    }

    // The projection with its near plane moved onto the plane, given in camera space. A plane
    // through the camera leaves nothing to scale by, and the projection as it is.
    public virtual Matrix4x4 CalculateObliqueMatrix(Matrix4x4 projection, Vector4 plane)
    {
        Vector4 q = projection.inverse * new Vector4(Mathf.Sign(plane.x), Mathf.Sign(plane.y), 1, 1);
        float along = Vector4.Dot(plane, q);
        if (!(Mathf.Abs(along) >= kThroughCamera))
            return projection;
        Vector4 c = plane * (2 / along);
        projection[2] = c.x - projection[3];
        projection[6] = c.y - projection[7];
        projection[10] = c.z - projection[11];
        projection[14] = c.w - projection[15];
        return projection;
    }
}
