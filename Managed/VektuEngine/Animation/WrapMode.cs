namespace VektuEngine
{
    // How a clip or curve behaves past its ends. Clip states and curves store the value as
    // given; a curve keeps only loop, ping-pong and clamping, so the other values read back as
    // ClampForever there.
    public enum WrapMode
    {
        Default = 0,
        Once = 1,
        Loop = 2,
        PingPong = 4,
        ClampForever = 8,
    }
}
