using System;
using VektuEngine;

// The character's state packet: the heading of its move in one byte, its position in three
// 16-bit steps of the match's pack range (x, z, y on the wire) and its view pitch and yaw in two
// more. The owner writes it; every other device reads it whole into temporaries and applies it
// only when every field came, the time stamp is newer and the move is one a character can make.
public partial class Shared
{
    public const double PositionSteps = 16383;
    public const double AngleSteps = 32767;
    public const int DirectionSteps = 254;
    // Units a second a character may cover between two packets, and the slack on top.
    public const float MaxPacketSpeed = 30;
    public const float PacketSlack = 3;
    public const int RateBlock = 100;
    public const float MinPacketInterval = 0.095f;
    const string RateKickText = "Kicked for sending too often, every ";

    string readFault;
    bool jumpAllowed;
    bool hasAccepted;
    double lastAcceptedTime;
    Vector3 lastAcceptedPos;

    void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info)
    {
        Serialize(stream, info.timestamp, stream.isWriting, stream.isReading);
    }

    // The time stamp is kept in double precision: single precision loses milliseconds after
    // hours of server time, and newer packets would then compare equal.
    public virtual void OnParleySerializeView(ParleyStream stream, ParleyMessageInfo info)
    {
        bool writing = stream.isWriting;
        Serialize(stream, info.timestamp, writing, !writing);
    }

    public virtual void Serialize(object stream, double timestamp, bool isWriting, bool isReading)
    {
        float range = _Game == null ? 100 : _Game.packRange;
        if (isWriting)
            WritePacket(stream, range);
        if (isReading)
            ReadPacket(stream, timestamp, range);
    }

    // The next packet may land anywhere: the owner was moved by a teleport or a jump pad.
    public void AllowJump()
    {
        jumpAllowed = true;
    }

    void WritePacket(object stream, float range)
    {
        Vector3 p = pos;
        SendNext(stream, DirectionByte(move));
        SendNext(stream, PackPosition(p.x, range));
        SendNext(stream, PackPosition(p.z, range));
        SendNext(stream, PackPosition(p.y, range));
        if (syncPitchOn)
            SendNext(stream, PackAngle(CamRotX));
        if (syncYawOn)
            SendNext(stream, PackAngle(cam.roty));
    }

    void ReadPacket(object stream, double timestamp, float range)
    {
        // A time stamp that is no finite number is never newer: it would stop every later packet.
        if (double.IsNaN(timestamp) || double.IsInfinity(timestamp))
            return;
        CheckPacketRate(timestamp);
        if (!(lastPacketTime < timestamp))
            return;
        readFault = null;
        byte direction = ReceiveNextByte(stream);
        short x = ReceiveNextShort(stream);
        short z = ReceiveNextShort(stream);
        short y = ReceiveNextShort(stream);
        short pitch = syncPitchOn ? ReceiveNextShort(stream) : (short)0;
        short yaw = syncYawOn ? ReceiveNextShort(stream) : (short)0;
        if (readFault == null && !(InPackRange(x) && InPackRange(z) && InPackRange(y)))
            readFault = "a position lies beyond the pack range";
        if (readFault != null)
        {
            Debug.LogWarning("Shared " + name + ": a state packet was dropped: " + readFault + ".");
            return;
        }
        Vector3 received = new Vector3(UnpackPosition(x, range), UnpackPosition(y, range), UnpackPosition(z, range));
        if (!Plausible(received, timestamp))
        {
            Debug.LogWarning("Shared " + name + ": a state packet moving " +
                             Vector3.Distance(received, lastAcceptedPos).ToString("0.0") + " units was refused.");
            return;
        }
        syncMove = DirectionOf(direction);
        syncPos = received;
        if (syncPitchOn)
            syncPitch = UnpackAngle(pitch);
        if (syncYawOn)
            syncYaw = UnpackAngle(yaw);
        synced = true;
        lastPacketTime = timestamp;
        hasAccepted = true;
        lastAcceptedTime = timestamp;
        lastAcceptedPos = received;
        jumpAllowed = false;
    }

    // The first packet sets the reference: a late joiner's copy starts where the character was
    // spawned, however far its owner has walked since.
    bool Plausible(Vector3 received, double timestamp)
    {
        if (!hasAccepted || jumpAllowed)
            return true;
        double limit = MaxPacketSpeed * (timestamp - lastAcceptedTime) + PacketSlack;
        return Vector3.Distance(received, lastAcceptedPos) <= limit;
    }

    // On the master, against players whose packets come too often; their own time stamps are
    // measured, so packets bunched by a lag on the way count at the pace they were sent.
    void CheckPacketRate(double timestamp)
    {
        if (vektu || !Master || Time.timeScale != 1 || Android || bot || pv == null)
            return;
        if (++packetCount < RateBlock)
            return;
        if (packetCountStart != 0)
        {
            double interval = (timestamp - packetCountStart) / RateBlock;
            if (interval < (double)MinPacketInterval)
                KickForRate(interval);
        }
        packetCountStart = (float)timestamp;
        packetCount = 0;
    }

    void KickForRate(double interval)
    {
        string text = RateKickText + interval.ToString("0.000") + " s: " + pv.playerName;
        if (_Game != null)
            _Game.RpcKillText(text);
        pv.CallRPC(pv.Kick);
    }

    public byte DirectionByte(Vector3 direction)
    {
        if (direction == Vector3.zero)
            return 0;
        float angle = clampAngle2(Quaternion.LookRotation(direction).eulerAngles.y);
        double step = (double)Mathf.Clamp01(angle / 360) * DirectionSteps + 1;
        if (double.IsNaN(step))
        {
            if (EnableLogging)
                Debug.LogWarning("Shared " + name + ": the move " + direction + " has no heading.");
            return 0;
        }
        return (byte)(int)step;
    }

    public static Vector3 DirectionOf(byte direction)
    {
        if (direction == 0)
            return Vector3.zero;
        return Quaternion.Euler(0, (float)((direction - 1) / (double)DirectionSteps * 360), 0) * Vector3.forward;
    }

    public static short PackPosition(float value, float range)
    {
        return (short)(int)((double)Mathf.Clamp(value, -range, range) / range * PositionSteps);
    }

    // The writer clamps to the range's cube: a larger step comes from no character.
    static bool InPackRange(short value)
    {
        return value >= -PositionSteps && value <= PositionSteps;
    }

    public static float UnpackPosition(short value, float range)
    {
        return (float)(value / PositionSteps * range);
    }

    public static short PackAngle(float degrees)
    {
        return (short)(int)((double)degrees / 360 * AngleSteps);
    }

    public static float UnpackAngle(short value)
    {
        return (float)(value / AngleSteps * 360);
    }

    // One family over both back ends: the engine's stream serialises in place, Parley's takes
    // and gives boxed values of exactly their own type.
    public void SendNext(object stream, byte value)
    {
        BitStream bits = stream as BitStream;
        if (bits != null)
        {
            char c = (char)value;
            bits.Serialize(ref c);
        }
        else
            SendBoxed(stream, value);
    }

    public void SendNext(object stream, short value)
    {
        BitStream bits = stream as BitStream;
        if (bits != null)
            bits.Serialize(ref value);
        else
            SendBoxed(stream, value);
    }

    public void SendNext(object stream, int value)
    {
        BitStream bits = stream as BitStream;
        if (bits != null)
            bits.Serialize(ref value);
        else
            SendBoxed(stream, value);
    }

    public void SendNext(object stream, float value)
    {
        BitStream bits = stream as BitStream;
        if (bits != null)
            bits.Serialize(ref value);
        else
            SendBoxed(stream, value);
    }

    static void SendBoxed(object stream, object value)
    {
        ParleyStream parley = stream as ParleyStream;
        if (parley != null)
            parley.SendNext(value);
        else
            Debug.LogError("Shared: " + DescribeStream(stream) + " is no state stream; nothing was written.");
    }

    public byte ReceiveNextByte(object stream)
    {
        BitStream bits = stream as BitStream;
        if (bits == null)
            return ReceiveBoxed<byte>(stream);
        char c = (char)0;
        bits.Serialize(ref c);
        return (byte)c;
    }

    public short ReceiveNextShort(object stream)
    {
        BitStream bits = stream as BitStream;
        if (bits == null)
            return ReceiveBoxed<short>(stream);
        short value = 0;
        bits.Serialize(ref value);
        return value;
    }

    public int ReceiveNextInt(object stream)
    {
        BitStream bits = stream as BitStream;
        if (bits == null)
            return ReceiveBoxed<int>(stream);
        int value = 0;
        bits.Serialize(ref value);
        return value;
    }

    public float ReceiveNextFloat(object stream)
    {
        BitStream bits = stream as BitStream;
        if (bits == null)
            return ReceiveBoxed<float>(stream);
        float value = 0;
        bits.Serialize(ref value);
        return value;
    }

    // A missing entry or one of another type gives the default and marks the packet as failed.
    T ReceiveBoxed<T>(object stream)
    {
        ParleyStream parley = stream as ParleyStream;
        if (parley == null)
        {
            readFault = readFault ?? DescribeStream(stream) + " is no state stream";
            return default(T);
        }
        object item = parley.ReceiveNext();
        if (item is T)
            return (T)item;
        readFault = readFault ??
                    (item == null ? "an entry is missing" : "an entry is a " + item.GetType().Name + ", not a " + typeof(T).Name);
        return default(T);
    }

    static string DescribeStream(object stream)
    {
        return stream == null ? "no stream" : "a " + stream.GetType().Name;
    }
}
