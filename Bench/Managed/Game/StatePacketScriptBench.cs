using System;
using System.IO;
using System.Runtime.CompilerServices;
using Brindle.Client.Parley;
using VektuEngine;

namespace StatePacketBench
{
    // The engine's script streams over one bit stream, as the engine opens them around
    // OnSerializeNetworkView (StatePacketScriptBench.cpp): a reader reads what the last writer
    // wrote.
    static class Streams
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern BitStream Writer();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern BitStream Reader();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Close(BitStream stream);
    }

    // 1,000 state packets a pass, written by one character walking to and fro and read by
    // another's copy (StatePacketScriptBench.cpp): through Shared on either back end's stream, or
    // the same six fields, clamps and conversions through BinaryWriter and BinaryReader on one
    // reused MemoryStream, little-endian as Parley's values or big-endian as the engine's wire.
    public static class PacketBench
    {
        const int Packets = 1000;
        const float Range = 100;
        const double Interval = 0.1;

        static Shared writer;
        static Shared reader;
        static double time = 1;
        static int step;
        static readonly MemoryStream buffer = new MemoryStream(16);
        static readonly BinaryWriter sink = new BinaryWriter(buffer);
        static readonly BinaryReader source = new BinaryReader(buffer);

        // What the hand-made reader rebuilt last.
        static Vector3 readPos;
        static Vector3 readMove;
        static float readPitch;
        static float readYaw;
        static bool accepted;
        static double acceptedTime;

        public static void MakeScene()
        {
            writer = Character("writer");
            reader = Character("reader");
        }

        static Shared Character(string name)
        {
            var holder = new GameObject(name);
            var view = new GameObject(name + " view");
            view.transform.parent = holder.transform;
            Shared shared = holder.AddComponent<Shared>();
            shared.cam = view.AddComponent<Bs>();
            return shared;
        }

        // The writer walks 0.05 units a packet along x and back, turning its view.
        static void NextMove()
        {
            int phase = step++ % 1600;
            float x = (phase < 800 ? phase : 1600 - phase) * 0.05f - 20;
            writer.pos = new Vector3(x, 1.5f, -40);
            writer.move = phase < 800 ? Vector3.right : Vector3.left;
            writer.cam.transform.rotation = Quaternion.Euler(phase % 60, phase % 360, 0);
            time += Interval;
        }

        public static void ParleyShared()
        {
            for (int i = 0; i < Packets; ++i)
            {
                NextMove();
                var written = new ParleyStream(true, null);
                writer.Serialize(written, time, true, false);
                reader.Serialize(new ParleyStream(false, written.ToArray()), time, false, true);
            }
        }

        public static void BitStreamShared()
        {
            for (int i = 0; i < Packets; ++i)
            {
                NextMove();
                BitStream written = Streams.Writer();
                writer.Serialize(written, time, true, false);
                Streams.Close(written);
                BitStream read = Streams.Reader();
                reader.Serialize(read, time, false, true);
                Streams.Close(read);
            }
        }

        public static void ParleyBinaryWriter()
        {
            Handmade(false);
        }

        public static void BitStreamBinaryWriter()
        {
            Handmade(true);
        }

        static void Handmade(bool bigEndian)
        {
            for (int i = 0; i < Packets; ++i)
            {
                NextMove();
                buffer.Position = 0;
                Vector3 p = writer.pos;
                sink.Write(writer.DirectionByte(writer.move));
                Write(Shared.PackPosition(p.x, Range), bigEndian);
                Write(Shared.PackPosition(p.z, Range), bigEndian);
                Write(Shared.PackPosition(p.y, Range), bigEndian);
                Write(Shared.PackAngle(writer.CamRotX), bigEndian);
                Write(Shared.PackAngle(writer.cam.roty), bigEndian);
                sink.Flush();
                buffer.Position = 0;
                ReadChecked(bigEndian, time);
            }
        }

        // The reader's checks as the copy makes them: a finite, newer time stamp, every position
        // step inside the pack range and a move no faster than a character can make.
        static void ReadChecked(bool bigEndian, double stamp)
        {
            if (double.IsNaN(stamp) || double.IsInfinity(stamp) || !(acceptedTime < stamp))
                return;
            byte direction = source.ReadByte();
            short x = Read(bigEndian);
            short z = Read(bigEndian);
            short y = Read(bigEndian);
            short pitch = Read(bigEndian);
            short yaw = Read(bigEndian);
            if (!(InPackRange(x) && InPackRange(z) && InPackRange(y)))
                return;
            Vector3 received = new Vector3(Shared.UnpackPosition(x, Range), Shared.UnpackPosition(y, Range),
                                           Shared.UnpackPosition(z, Range));
            if (accepted && Vector3.Distance(received, readPos) >
                                Shared.MaxPacketSpeed * (stamp - acceptedTime) + Shared.PacketSlack)
                return;
            readMove = Shared.DirectionOf(direction);
            readPos = received;
            readPitch = Shared.UnpackAngle(pitch);
            readYaw = Shared.UnpackAngle(yaw);
            accepted = true;
            acceptedTime = stamp;
        }

        static bool InPackRange(short value)
        {
            return value >= -Shared.PositionSteps && value <= Shared.PositionSteps;
        }

        static void Write(short value, bool bigEndian)
        {
            sink.Write(bigEndian ? (short)((value << 8) | ((value >> 8) & 0xFF)) : value);
        }

        static short Read(bool bigEndian)
        {
            short value = source.ReadInt16();
            return bigEndian ? (short)((value << 8) | ((value >> 8) & 0xFF)) : value;
        }

        // 2 when both pairs rebuild the same state from the same walk: each way of a pair runs
        // one pass from the same step, and the copy's state is compared with the hand-made one.
        public static int Agreement
        {
            get
            {
                int agreeing = 0;
                foreach (bool engine in new[] {false, true})
                {
                    int start = step;
                    if (engine)
                        BitStreamShared();
                    else
                        ParleyShared();
                    step = start;
                    Handmade(engine);
                    bool same = Vector3.Distance(reader.syncPos, readPos) < 1e-4f &&
                                Vector3.Distance(reader.syncMove, readMove) < 1e-4f &&
                                Mathf.Abs(reader.syncPitch - readPitch) < 1e-3f && Mathf.Abs(reader.syncYaw - readYaw) < 1e-3f;
                    agreeing += same && reader.synced ? 1 : 0;
                }
                return agreeing;
            }
        }
    }
}
