using System;
using System.Collections.Generic;
using System.IO;
using System.Security.Cryptography;
using Brindle.Client.Parley;

namespace ParleyFuzz
{
    // What the managed fuzzers share: their arguments, the report that carries the run's own
    // lines (what the code under test writes goes nowhere), the seed corpus and the artifact of a
    // failing input, which ends the run.
    //   mono <fuzzer>.exe --seconds N --artifacts DIR [--corpus DIR] [--seed N]
    public sealed class FuzzSession
    {
        public readonly string Name;
        public readonly TextWriter Report;
        public double Seconds;
        public string Artifacts;
        public string Corpus;
        public int Seed = SeedOfEnvironment();
        readonly object failLock = new object();

        FuzzSession(string name)
        {
            Name = name;
            Report = Console.Out;
        }

        // Null, with the usage written, when the arguments lack the time or the artifact folder.
        public static FuzzSession Start(string name, string[] arguments, bool silenceErrors)
        {
            var session = new FuzzSession(name);
            for (int i = 0; i + 1 < arguments.Length; i += 2)
            {
                switch (arguments[i])
                {
                    case "--seconds":
                        session.Seconds = double.Parse(arguments[i + 1]);
                        break;
                    case "--artifacts":
                        session.Artifacts = arguments[i + 1];
                        break;
                    case "--corpus":
                        session.Corpus = arguments[i + 1];
                        break;
                    case "--seed":
                        session.Seed = int.Parse(arguments[i + 1]);
                        break;
                }
            }
            if (session.Seconds <= 0 || session.Artifacts == null)
            {
                Console.Error.WriteLine("usage: " + name + ".exe --seconds N --artifacts DIR [--corpus DIR] [--seed N]");
                return null;
            }
            Directory.CreateDirectory(session.Artifacts);
            Console.SetOut(TextWriter.Null);
            if (silenceErrors)
                Console.SetError(TextWriter.Null);
            return session;
        }

        // A fixed seed repeats a run's inputs elsewhere; VEKTU_FUZZ_SEED picks another, and 0 a
        // new one each run.
        static int SeedOfEnvironment()
        {
            int seed;
            if (!int.TryParse(Environment.GetEnvironmentVariable("VEKTU_FUZZ_SEED"), out seed))
                return 1;
            return seed != 0 ? seed : Environment.TickCount;
        }

        public void WriteLine(string line)
        {
            Report.WriteLine(Name + ": " + line);
        }

        // The seeds into the corpus folder, when one was given, and the run's first line.
        public void TakeSeeds(List<byte[]> seeds)
        {
            if (Corpus != null)
            {
                Directory.CreateDirectory(Corpus);
                foreach (byte[] seed in seeds)
                    File.WriteAllBytes(Path.Combine(Corpus, HashName(seed)), seed);
            }
            WriteLine("seed " + Seed + ", " + seeds.Count + " seed inputs, " + Seconds + " s");
        }

        public void Fail(byte[] input, string kind, string what)
        {
            lock (failLock)
            {
                string path = Path.Combine(Artifacts, kind + "-" + HashName(input));
                File.WriteAllBytes(path, input);
                WriteLine(what);
                WriteLine("the input (" + input.Length + " bytes) is in " + path +
                          (input.Length <= 256 ? ": " + SupportClass.ByteArrayToString(input) : ""));
                Report.Flush();
                Environment.Exit(1);
            }
        }

        static string HashName(byte[] input)
        {
            using (var sha1 = SHA1.Create())
                return BitConverter.ToString(sha1.ComputeHash(input)).Replace("-", "").ToLowerInvariant();
        }
    }

    // A listener that takes every call and keeps nothing.
    public sealed class SilentListener : IParleyPeerListener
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
