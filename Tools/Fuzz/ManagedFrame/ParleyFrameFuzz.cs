using System;
using System.Collections.Generic;
using System.Diagnostics;
using Brindle.Client.Parley;
using ParleyFuzz;

namespace ParleyFrameFuzzing
{
    // Feeds mutated byte streams to a connected TCP peer's frame reader for a bounded time, each
    // split at random points as a socket splits it: the input's first byte says whether a proxy
    // answer comes first (bit 0) and seeds the split points, the rest is the stream. The reader
    // reads until the stream ends or it refuses a frame, then the peer dispatches what came. Both
    // may only return, and the reader may only report the stream's end once every byte is read;
    // any exception, a broken rule, or an input taking over a second fails the run and leaves the
    // input in the artifact folder.
    //   mono ParleyFrameFuzz.exe --seconds N --artifacts DIR [--corpus DIR] [--seed N]
    public static class Program
    {
        const int MaximumDispatches = 10000;
        static readonly TimeSpan InputLimit = TimeSpan.FromSeconds(1);

        static FuzzSession session;

        public static int Main(string[] arguments)
        {
            session = FuzzSession.Start("ParleyFrameFuzz", arguments, true);
            if (session == null)
                return 2;
            var peer = new TPeer(new SilentListener());
            List<byte[]> seeds = FrameSeeds.Make();
            session.TakeSeeds(seeds);
            var mutator = new Mutator(new Random(session.Seed), seeds);
            var clock = Stopwatch.StartNew();
            long inputs = 0, frames = 0;
            foreach (byte[] input in seeds)
                frames += Run(peer, input, ref inputs);
            while (clock.Elapsed.TotalSeconds < session.Seconds)
                frames += Run(peer, mutator.Next(), ref inputs);
            session.WriteLine(inputs + " inputs in " + (int)clock.Elapsed.TotalSeconds + " s, " + frames + " frames read");
            return 0;
        }

        // Each input meets a freshly reset peer in state 3, as a connected game meets it.
        static int Run(TPeer peer, byte[] input, ref long inputs)
        {
            ++inputs;
            if (input.Length == 0)
                return 0;
            peer.InitPeerBase();
            peer.peerConnectionState = PeerConnectionState.Connected;
            peer.ApplicationIsInitialized = true;
            var pieces = new StreamPieces(input, 1, new Random(input[0] >> 1));
            var reader = new TFrameReader(peer, pieces.Receive);
            var clock = Stopwatch.StartNew();
            int frames = 0;
            try
            {
                string failure = null;
                bool goOn = (input[0] & FrameSeeds.ProxyAsked) == 0 || reader.ReadProxyAnswer(out failure);
                while (goOn && (failure = reader.ReadFrame()) == null)
                    ++frames;
                if (failure == TFrameReader.ClosedReason && pieces.Remaining != 0)
                    session.Fail(input, "rule", "the reader reported the end with " + pieces.Remaining + " bytes left");
                for (int i = 0; i < MaximumDispatches && peer.QueuedIncomingCommands > 0; ++i)
                    peer.DispatchIncomingCommands();
                peer.DispatchIncomingCommands();
            }
            catch (Exception exception)
            {
                session.Fail(input, "crash", exception.GetType().FullName + " out of the peer: " + exception);
            }
            if (clock.Elapsed > InputLimit)
                session.Fail(input, "slow", "an input took " + clock.Elapsed.TotalMilliseconds + " ms");
            return frames;
        }
    }
}
