namespace VektuEngine
{
    // The kinds of authorization a script can ask the user for, as bits.
    public enum UserAuthorization
    {
        WebCam = 1,
        Microphone = 2,
    }
}
