using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using System.Security.Cryptography;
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

        static string artifacts;
        static TextWriter report;

        public static int Main(string[] arguments)
        {
            double seconds = 0;
            string corpus = null;
            int seed = Environment.TickCount;
            for (int i = 0; i + 1 < arguments.Length; i += 2)
            {
                switch (arguments[i])
                {
                    case "--seconds":
                        seconds = double.Parse(arguments[i + 1]);
                        break;
                    case "--artifacts":
                        artifacts = arguments[i + 1];
                        break;
                    case "--corpus":
                        corpus = arguments[i + 1];
                        break;
                    case "--seed":
                        seed = int.Parse(arguments[i + 1]);
                        break;
                }
            }
            if (seconds <= 0 || artifacts == null)
            {
                Console.Error.WriteLine("usage: ParleyDatagramFuzz.exe --seconds N --artifacts DIR [--corpus DIR] [--seed N]");
                return 2;
            }
            Directory.CreateDirectory(artifacts);
            report = Console.Out;
            Console.SetOut(TextWriter.Null);
            Console.SetError(TextWriter.Null);
            var peer = new EnetPeer(new SilentListener());
            List<byte[]> seeds = DatagramSeeds.Make(peer);
            if (corpus != null)
                WriteCorpus(corpus, seeds);
            report.WriteLine("ParleyDatagramFuzz: seed " + seed + ", " + seeds.Count + " seed inputs, " + seconds + " s");
            var mutator = new Mutator(new Random(seed), seeds);
            var clock = Stopwatch.StartNew();
            long inputs = 0, delivered = 0;
            foreach (byte[] input in seeds)
                delivered += Run(peer, input, ref inputs);
            while (clock.Elapsed.TotalSeconds < seconds)
                delivered += Run(peer, mutator.Next(), ref inputs);
            report.WriteLine("ParleyDatagramFuzz: " + inputs + " inputs in " + (int)clock.Elapsed.TotalSeconds + " s, " +
                              delivered + " messages delivered");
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
                Fail(input, "crash", exception.GetType().FullName + " out of the peer: " + exception);
            }
            if (clock.Elapsed > InputLimit)
                Fail(input, "slow", "an input took " + clock.Elapsed.TotalMilliseconds + " ms");
            return delivered;
        }

        static void Fail(byte[] input, string kind, string what)
        {
            string path = Path.Combine(artifacts, kind + "-" + Name(input));
            File.WriteAllBytes(path, input);
            report.WriteLine("ParleyDatagramFuzz: " + what);
            report.WriteLine("ParleyDatagramFuzz: the input (" + input.Length + " bytes) is in " + path +
                              (input.Length <= 256 ? ": " + SupportClass.ByteArrayToString(input) : ""));
            report.Flush();
            Environment.Exit(1);
        }

        static string Name(byte[] input)
        {
            using (var sha1 = SHA1.Create())
                return BitConverter.ToString(sha1.ComputeHash(input)).Replace("-", "").ToLowerInvariant();
        }

        static void WriteCorpus(string folder, List<byte[]> seeds)
        {
            Directory.CreateDirectory(folder);
            foreach (byte[] seed in seeds)
                File.WriteAllBytes(Path.Combine(folder, Name(seed)), seed);
        }

        sealed class SilentListener : IParleyPeerListener
        {
            public void DebugReturn(DebugLevel level, string message)
            {
            }

            public void OnOperationResponse(OperationResponse operationResponse)
            {
            }

            public void OnStatusChanged(StatusCode statusCode)
            {
            }

            public void OnEvent(EventData eventData)
            {
            }
        }
    }
}
