// The main and observer camera; it comes with its own issue.
public class ObsCamera : Bs
{
    // The camera's ambient light while the lights are off; it comes with the camera issue.
    public void SetAmbient()
    {
    }
}
