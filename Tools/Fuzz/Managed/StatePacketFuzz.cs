using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Threading;
using Brindle.Client.Parley;
using ParleyFuzz;
using VektuEngine;
using Random = System.Random;

namespace StatePacketFuzzing
{
    // Mutated state packets of both back ends through a remote character's reader: the engine's
    // bit stream cut anywhere, and Parley's entries of other types, missing, NaN or huge, with
    // time stamps equal, older, not finite or far ahead. Each packet is applied whole within the
    // packet's bounds (a finite place in the cube of the pack range, reached at the speed the
    // reader allows, a heading of unit length, finite angles) or dropped whole; any exception, a
    // packet over a second or a hang fails the run.
    //   vektu-managed-fuzz ParleyMessageFuzz.dll StatePacketFuzzing.Program --seconds N --artifacts DIR
    // An input is one flags byte (1: the engine's stream, 2: with the angles, 4: a teleport came
    // first, bits 3 to 5: bits cut off the end), one byte choosing the time stamp, and the packet:
    // the stream's bytes, or Parley's entries as its protocol writes an array.
    public static class Program
    {
        const byte EngineFlag = 1;
        const byte AnglesFlag = 2;
        const byte JumpFlag = 4;
        const int HeaderBytes = 2;
        // The time stamp code of the next send a thirtieth of a second on.
        const byte NextSend = 6;
        const int PacketsPerCharacter = 2000;
        const int PacketsPerConsole = 500;
        const float Range = 100;
        static readonly TimeSpan PacketLimit = TimeSpan.FromSeconds(1);
        static readonly TimeSpan HangLimit = TimeSpan.FromSeconds(20);

        static FuzzSession session;
        static Shared copy;
        static double clock = 1;
        static bool hasAccepted;
        // A teleport lets the next applied packet land anywhere, however many are dropped first.
        static bool jumpAllowed;
        static double acceptedTime;
        static Vector3 acceptedPos;
        static long packets;
        static long applied;

        public static int Main(string[] arguments)
        {
            session = FuzzSession.Start("StatePacketFuzz", arguments, false);
            if (session == null)
                return 2;
            foreach (Type type in new[] {typeof(Bs), typeof(Shared)})
                VektuFuzz.Host.RegisterScript(type);
            var random = new Random(session.Seed);
            List<byte[]> seeds = Seeds();
            session.TakeSeeds(seeds);
            var mutator = new Mutator(random, seeds);
            HangWatcher.Start(HangLimit, () => Interlocked.Read(ref packets), waited =>
            {
                session.WriteLine("no packet was read in " + waited + ": a hang");
                session.Report.Flush();
                Environment.Exit(1);
            });
            var watch = Stopwatch.StartNew();
            VektuFuzz.Host.BeginConsole();
            while (watch.Elapsed.TotalSeconds < session.Seconds)
            {
                if (packets % PacketsPerCharacter == 0)
                    NewCharacter();
                if (packets % PacketsPerConsole == 0)
                {
                    // The dropped packets' lines are expected; only their count is kept.
                    VektuFuzz.Host.EndConsole();
                    VektuFuzz.Host.BeginConsole();
                }
                ReadOne(random.Next(8) == 0 ? seeds[random.Next(seeds.Count)] : mutator.Next());
            }
            VektuFuzz.Host.EndConsole();
            session.WriteLine(packets + " packets in " + (int)watch.Elapsed.TotalSeconds + " s: " + applied + " applied");
            return 0;
        }

        static List<byte[]> Seeds()
        {
            var seeds = new List<byte[]>();
            byte[] eleven = {128, 0x3F, 0xFF, 0xE6, 0x67, 0x00, 0xF5, 0x0A, 0xAA, 0x1F, 0xFF};
            seeds.Add(Input(EngineFlag | AnglesFlag, NextSend, eleven));
            seeds.Add(Input(EngineFlag, NextSend, new byte[] {64, 0x00, 0x10, 0x00, 0x20, 0x00, 0x05}));
            seeds.Add(Input(EngineFlag | AnglesFlag | JumpFlag, 0, eleven));
            seeds.Add(Parley(AnglesFlag, NextSend, (byte)1, (short)16, (short)-20, (short)5, (short)2730, (short)8191));
            seeds.Add(Parley(0, NextSend + 16, (byte)0, (short)16383, (short)-6553, (short)245));
            seeds.Add(Parley(AnglesFlag, NextSend, (byte)255, (short)-16383, (short)0, (short)0, float.NaN, (short)0));
            seeds.Add(Parley(AnglesFlag, 4, (byte)1, 5, (short)5, (short)5, (short)0, (short)0));
            seeds.Add(Parley(AnglesFlag | JumpFlag, NextSend, (byte)1, (short)5, null, (short)5));
            return seeds;
        }

        static byte[] Parley(byte flags, byte time, params object[] entries)
        {
            return Input(flags, time, Protocol.Serialize(entries));
        }

        static byte[] Input(byte flags, byte time, byte[] packet)
        {
            var input = new byte[HeaderBytes + packet.Length];
            input[0] = flags;
            input[1] = time;
            Array.Copy(packet, 0, input, HeaderBytes, packet.Length);
            return input;
        }

        static void NewCharacter()
        {
            if (copy != null)
                VektuEngine.Object.DestroyImmediate(copy.gameObject);
            copy = new GameObject("Remote copy").AddComponent<Shared>();
            clock = 1;
            hasAccepted = false;
            jumpAllowed = false;
        }

        // Mostly the next send; now and then a stamp a hostile or broken sender gives.
        static double TimeStamp(byte code)
        {
            switch (code % 16)
            {
            case 0:
                return double.NaN;
            case 1:
                return double.PositiveInfinity;
            case 2:
                return double.NegativeInfinity;
            case 3:
                return clock;
            case 4:
                return clock - 5;
            case 5:
                return clock + 1e9;
            default:
                clock += (code / 16 + 1) * 0.033;
                return clock;
            }
        }

        static void ReadOne(byte[] input)
        {
            if (input.Length < HeaderBytes)
                return;
            double time = TimeStamp(input[1]);
            var before = new State(copy);
            var watch = InputTimer.StartNew();
            bool read = false;
            try
            {
                read = Serialize(copy, input, time);
            }
            catch (Exception exception)
            {
                session.Fail(input, "exception", "the reader threw " + exception);
            }
            if (!read)
                return;
            if ((input[0] & JumpFlag) != 0)
                jumpAllowed = true;
            TimeSpan took = InputTimer.Fastest(watch.Elapsed, PacketLimit, () => SerializeOnFresh(input, time));
            if (took > PacketLimit)
                session.Fail(input, "slow", "the packet took " + took.TotalMilliseconds + " ms every time");
            string fault = copy.synced ? CheckApplied(before, time) : CheckDropped(before);
            if (fault != null)
                session.Fail(input, "bounds", fault);
            Interlocked.Increment(ref packets);
        }

        // False when the bytes carry no packet.
        static bool Serialize(Shared target, byte[] input, double time)
        {
            byte flags = input[0];
            var packet = new byte[input.Length - HeaderBytes];
            Array.Copy(input, HeaderBytes, packet, 0, packet.Length);
            bool engine = (flags & EngineFlag) != 0;
            object stream = engine ? (object)VektuFuzz.Host.StreamReaderOf(packet, packet.Length * 8 - ((flags >> 3) & 7))
                                   : ParleyStreamOf(packet);
            if (stream == null)
                return false;
            target.syncPitchOn = target.syncYawOn = (flags & AnglesFlag) != 0;
            if ((flags & JumpFlag) != 0)
                target.AllowJump();
            target.synced = false;
            try
            {
                target.Serialize(stream, time, false, true);
            }
            finally
            {
                if (engine)
                    VektuFuzz.Host.StreamClose((BitStream)stream);
            }
            return true;
        }

        // The packet again on a character of its own: the copy's state has moved on.
        static void SerializeOnFresh(byte[] input, double time)
        {
            Shared fresh = new GameObject("Rerun copy").AddComponent<Shared>();
            try
            {
                Serialize(fresh, input, time);
            }
            catch (Exception)
            {
            }
            VektuEngine.Object.DestroyImmediate(fresh.gameObject);
        }

        // The entries Parley's protocol reads from the bytes; what is no array is one entry of
        // another type. Bytes the protocol refuses carry no packet.
        static ParleyStream ParleyStreamOf(byte[] bytes)
        {
            object value;
            try
            {
                value = Protocol.Deserialize(bytes);
            }
            catch (ProtocolReadException)
            {
                return null;
            }
            object[] entries = value as object[] ?? new[] {value};
            return new ParleyStream(false, entries);
        }

        struct State
        {
            public readonly Vector3 pos;
            public readonly Vector3 move;
            public readonly float pitch;
            public readonly float yaw;
            public readonly double time;

            public State(Shared shared)
            {
                pos = shared.syncPos;
                move = shared.syncMove;
                pitch = shared.syncPitch;
                yaw = shared.syncYaw;
                time = shared.lastPacketTime;
            }

            public bool SameAs(State other)
            {
                return pos == other.pos && move == other.move && Same(pitch, other.pitch) && Same(yaw, other.yaw);
            }

            static bool Same(float a, float b)
            {
                return a == b || (float.IsNaN(a) && float.IsNaN(b));
            }
        }

        static string CheckDropped(State before)
        {
            return before.SameAs(new State(copy)) ? null : "a dropped packet changed the copy's state";
        }

        static string CheckApplied(State before, double time)
        {
            if (double.IsNaN(time) || double.IsInfinity(time) || !(time > before.time))
                return "a packet stamped " + time + " after " + before.time + " was applied";
            Vector3 p = copy.syncPos;
            if (!Within(p.x) || !Within(p.y) || !Within(p.z))
                return "the copy was placed at " + p.ToString("F3") + ", outside the pack range";
            Vector3 m = copy.syncMove;
            if (m != Vector3.zero && (Mathf.Abs(m.magnitude - 1) > 1e-3f || Mathf.Abs(m.y) > 1e-3f))
                return "the heading " + m.ToString("F4") + " is no horizontal unit";
            if (!Angle(copy.syncPitch) || !Angle(copy.syncYaw))
                return "the angles " + copy.syncPitch + " and " + copy.syncYaw + " are out of a turn";
            if (!copy.syncPitchOn && (copy.syncPitch != before.pitch || copy.syncYaw != before.yaw))
                return "a packet without angles changed them";
            if (hasAccepted && !jumpAllowed)
            {
                double limit = Shared.MaxPacketSpeed * (time - acceptedTime) + Shared.PacketSlack + 1e-3;
                if (Vector3.Distance(p, acceptedPos) > limit)
                    return "the copy moved " + Vector3.Distance(p, acceptedPos) + " units in " + (time - acceptedTime) + " s";
            }
            hasAccepted = true;
            jumpAllowed = false;
            acceptedTime = time;
            acceptedPos = p;
            ++applied;
            return null;
        }

        static bool Within(float value)
        {
            return !float.IsNaN(value) && Mathf.Abs(value) <= Range * 1.0001f;
        }

        static bool Angle(float degrees)
        {
            return !float.IsNaN(degrees) && Mathf.Abs(degrees) <= 360.02f;
        }
    }
}
