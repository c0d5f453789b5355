using System;
using System.Diagnostics;
using System.IO;
using System.Threading;
using Brindle.Client.Parley;

namespace ParleyFuzz
{
    // Feeds mutated inputs to the realtime client's readers for a bounded time: each input goes
    // to Protocol.Deserialize, DeserializeOperationResponse and DeserializeEventData, and as a
    // whole message to a peer's delivery. A read may only return or raise ProtocolReadException,
    // the delivery only return; any other exception, a read or delivery over a second, a read
    // that allocates more than 128 bytes per input byte plus 64 KiB (a delivery may derive a key,
    // whose arithmetic allocates as it must), or a read that hangs fails the run and leaves the
    // input in the artifact folder. The allowance per byte is what
    // faithful reading needs at most: an empty hashtable, two bytes inside a typed array or a
    // vector, is a runtime object of 184 bytes and its slot; a length or count trusted before
    // allocating would take far more.
    // It runs inside the engine's script runtime, beside the game's own custom types.
    //   vektu-managed-fuzz ParleyMessageFuzz.dll ParleyFuzz.Program --seconds N --artifacts DIR
    //       [--corpus DIR] [--seed N]
    public static class Program
    {
        const long AllocationPerByte = 128;
        const long AllocationAllowance = 64 * 1024;
        static readonly TimeSpan ReadLimit = TimeSpan.FromSeconds(1);
        static readonly TimeSpan HangLimit = TimeSpan.FromSeconds(20);

        static FuzzSession session;
        static volatile byte[] current;
        static long inputsRun;
        static FuzzPeer peer;

        public static int Main(string[] arguments)
        {
            session = FuzzSession.Start("ParleyMessageFuzz", arguments, false);
            if (session == null)
                return 2;
            GameTypeSeeds.Register();
            FuzzTypes.Register();
            peer = new FuzzPeer();
            var seeds = SeedCorpus.Make(peer);
            session.TakeSeeds(seeds);

            HangWatcher.Start(HangLimit, () => Interlocked.Read(ref inputsRun),
                              waited => session.Fail(current, "hang", "no read finished in " + waited));
            var mutator = new Mutator(new Random(session.Seed), seeds);
            var clock = Stopwatch.StartNew();
            long whole = 0, refused = 0;
            foreach (byte[] input in seeds)
                Run(input, ref whole, ref refused);
            while (clock.Elapsed.TotalSeconds < session.Seconds)
                Run(mutator.Next(), ref whole, ref refused);
            session.WriteLine(inputsRun + " inputs in " + (int)clock.Elapsed.TotalSeconds + " s: " + whole +
                              " reads whole, " + refused + " refused with a read error");
            return 0;
        }

        static void Run(byte[] input, ref long whole, ref long refused)
        {
            current = input;
            foreach (Reader reader in Readers)
            {
                if (Read(input, reader, true))
                    ++whole;
                else
                    ++refused;
            }
            Read(input, DeliverToPeer, false);
            Interlocked.Increment(ref inputsRun);
        }

        delegate object Reader(byte[] input);

        static readonly Reader[] Readers =
        {
            input => Protocol.Deserialize(input),
            input => Protocol.DeserializeOperationResponse(new BinaryReader(new MemoryStream(input, false))),
            input => Protocol.DeserializeEventData(new BinaryReader(new MemoryStream(input, false))),
        };

        // A read error escaping the delivery is a crash like any other exception.
        static object DeliverToPeer(byte[] message)
        {
            try
            {
                peer.Deliver(message);
            }
            catch (ProtocolReadException exception)
            {
                throw new InvalidOperationException("A read error escaped the delivery", exception);
            }
            return null;
        }

        // True when the input read whole, false when it was refused with a read error.
        static bool Read(byte[] input, Reader reader, bool limitAllocation)
        {
            long allocatedBefore = GC.GetAllocatedBytesForCurrentThread();
            var clock = InputTimer.StartNew();
            bool readWhole;
            try
            {
                reader(input);
                readWhole = true;
            }
            catch (ProtocolReadException)
            {
                readWhole = false;
            }
            catch (Exception exception)
            {
                session.Fail(input, "crash", exception.GetType().FullName + " out of a reader: " + exception);
                return false;
            }
            TimeSpan elapsed = clock.Elapsed;
            long allocated = GC.GetAllocatedBytesForCurrentThread() - allocatedBefore;
            // The peer sets its keys back after each delivery, so a rerun meets the same state.
            elapsed = InputTimer.Fastest(elapsed, ReadLimit, () => ReadQuietly(input, reader));
            if (elapsed > ReadLimit)
                session.Fail(input, "slow", "a read took " + elapsed.TotalMilliseconds + " ms every time");
            long allowed = AllocationPerByte * input.Length + AllocationAllowance;
            if (limitAllocation && allocated > allowed)
                session.Fail(input, "memory", "a read allocated " + allocated + " bytes, more than the " + allowed +
                                          " allowed for " + input.Length + " input bytes");
            return readWhole;
        }

        static void ReadQuietly(byte[] input, Reader reader)
        {
            try
            {
                reader(input);
            }
            catch (Exception)
            {
            }
        }
    }
}
