namespace VektuEngine
{
    // How the device is held; the system's numbers.
    public enum DeviceOrientation
    {
        NotDetermined = 0,
        Portrait = 1,
        PortraitUpsideDown = 2,
        LandscapeLeft = 3,
        LandscapeRight = 4,
        FaceUp = 5,
        FaceDown = 6,
    }
}
