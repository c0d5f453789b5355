namespace VektuEngine
{
    // The output's speaker arrangements, as the audio kit numbers them.
    public enum AudioSpeakerMode
    {
        Raw = 0,
        Mono = 1,
        Stereo = 2,
        Quad = 3,
        Surround = 4,
        Mode5point1 = 5,
        Mode7point1 = 6,
        MatrixStereo = 7,
    }
}
