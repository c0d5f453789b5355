using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Threading;
using Brindle.Client.Parley;
using ParleyFuzz;

namespace ParleyDatagramFuzzing
{
    // Feeds mutated datagrams to a connected UDP peer for a bounded time: each one is received as
    // its receive thread receives it (with the peer's challenge written in, so that it gets past
    // the first check) and then dispatched until nothing more is delivered. Both may only return;
    // any exception, or an input taking over a second, fails the run and leaves the input in the
    // artifact folder.
    //   mono ParleyDatagramFuzz.exe --seconds N --artifacts DIR [--corpus DIR] [--seed N]
    public static class Program
    {
        const int MaximumDispatches = 10000;
        static readonly TimeSpan InputLimit = TimeSpan.FromSeconds(1);

        static FuzzSession session;

        public static int Main(string[] arguments)
        {
            session = FuzzSession.Start("ParleyDatagramFuzz", arguments, true);
            if (session == null)
                return 2;
            var peer = new EnetPeer(new SilentListener());
            List<byte[]> seeds = DatagramSeeds.Make(peer);
            session.TakeSeeds(seeds);
            var mutator = new Mutator(new Random(session.Seed), seeds);
            var clock = Stopwatch.StartNew();
            long inputs = 0, delivered = 0;
            foreach (byte[] input in seeds)
                delivered += Run(peer, input, ref inputs);
            while (clock.Elapsed.TotalSeconds < session.Seconds)
                delivered += Run(peer, mutator.Next(), ref inputs);
            session.WriteLine(inputs + " inputs in " + (int)clock.Elapsed.TotalSeconds + " s, " + delivered +
                              " messages delivered");
            return 0;
        }

        // Each input meets a freshly reset peer in state 3, as a connected game meets it.
        static int Run(EnetPeer peer, byte[] input, ref long inputs)
        {
            ++inputs;
            peer.InitPeerBase();
            peer.peerConnectionState = PeerConnectionState.Connected;
            peer.ApplicationIsInitialized = true;
            byte[] datagram = (byte[])input.Clone();
            if (datagram.Length >= EnetPeer.DatagramHeaderLength)
                SupportClass.NumberToByteArray(datagram, 8, peer.challenge);
            var clock = Stopwatch.StartNew();
            int delivered = 0;
            try
            {
                peer.receiveIncomingCommands(datagram);
                while (delivered < MaximumDispatches && peer.DispatchIncomingCommands())
                    ++delivered;
            }
            catch (Exception exception)
            {
                session.Fail(input, "crash", exception.GetType().FullName + " out of the peer: " + exception);
            }
            if (clock.Elapsed > InputLimit)
                session.Fail(input, "slow", "an input took " + clock.Elapsed.TotalMilliseconds + " ms");
            return delivered;
        }
    }
}
