using VektuEngine;

// Carries nothing and does nothing; scenes may hold it on a camera.
public class CameraInfo : MonoBehaviour
{
}
