using System;
using System.Collections;
using System.Collections.Generic;
using System.Diagnostics;
using System.Text;
using System.Threading;
using ParleyFuzz;
using VektuEngine;
using Random = System.Random;

namespace RemoteCallFuzzing
{
    // A behaviour with remote methods of every argument kind the game sends, guarded by rules
    // that check their arguments as the game's do.
    public class FuzzTarget : Bs
    {
        public static int ran;
        // What ran that its rule should have refused; the fuzzer fails the run on it.
        public static string violation;

        public static void AddRules()
        {
            RemoteCallRules.Add(typeof(FuzzTarget), "Hit", RemoteCallRule.Controller, CheckHit);
            RemoteCallRules.Add(typeof(FuzzTarget), "Say", RemoteCallRule.Anyone, CheckSay);
            RemoteCallRules.Add(typeof(FuzzTarget), "Start", RemoteCallRule.Master,
                                (target, args, sender) => RemoteCallRules.Expect(args));
        }

        static string CheckHit(MonoBehaviour target, object[] args, int sender)
        {
            return RemoteCallRules.Expect(args, typeof(int), typeof(Vector3), typeof(ParleyViewID)) ??
                   RemoteCallRules.InRange((int)args[0], 0, 100, "damage") ??
                   RemoteCallRules.Finite((Vector3)args[1], "point") ?? RemoteCallRules.Resolves(args[2], "attacker");
        }

        static string CheckSay(MonoBehaviour target, object[] args, int sender)
        {
            string reason = RemoteCallRules.Expect(args, typeof(string), typeof(bool));
            if (reason != null)
                return reason;
            return ((string)args[0]).Length > 200 ? "the line is over 200 characters" : null;
        }

        // Each notes what its rule must have refused.
        [RPC]
        void Hit(int damage, Vector3 point, ParleyViewID attacker)
        {
            if (damage < 0 || damage > 100 || float.IsNaN(point.x) || ToObject<FuzzTarget>(attacker) == null)
                violation = "Hit ran with what its rule refuses";
            ++ran;
        }

        [RPC]
        void Say(string line, bool team)
        {
            if (line == null || line.Length > 200)
                violation = "Say ran with what its rule refuses";
            ++ran;
        }

        [RPC]
        void Start()
        {
            ++ran;
        }

        [RPC]
        void Unguarded(int value)
        {
            violation = "a method without a rule ran";
        }
    }

    // Mutated remote calls against the guard and then Parley's dispatch, offline in a room whose
    // master is the local player 1: method names, senders, argument counts and types, NaN and
    // huge values, identities of the other back end and of views that do not exist. The guard
    // answers a reason or null and no game method runs with what its rule refuses; the dispatch
    // drops or runs the call. Any other exception, a call over a second or a hang fails the run
    // and leaves the case, as text, in the artifact folder.
    //   vektu-managed-fuzz ParleyMessageFuzz.dll RemoteCallFuzzing.Program --seconds N --artifacts DIR
    public static class Program
    {
        static readonly TimeSpan CallLimit = TimeSpan.FromSeconds(1);
        static readonly TimeSpan HangLimit = TimeSpan.FromSeconds(20);
        static readonly string[] Methods = {"Hit", "Say", "Start", "Unguarded", "SetGroup", "Destroy", "Awake", "OnPlConnected", "ToString"};

        static FuzzSession session;
        static Random random;
        static NetworkingPeer peer;
        static readonly List<FuzzTarget> targets = new List<FuzzTarget>();
        static volatile string current = "";
        static long calls;

        public static int Main(string[] arguments)
        {
            session = FuzzSession.Start("RemoteCallFuzz", arguments, false);
            if (session == null)
                return 2;
            random = new Random(session.Seed);
            foreach (Type type in new[] {typeof(ParleyHandler), typeof(ParleyView), typeof(Loader), typeof(FuzzTarget)})
                VektuFuzz.Host.RegisterScript(type);
            peer = ParleyNetwork.networkingPeer;
            ParleyNetwork.offlineMode = true;
            ParleyNetwork.CreateRoom("fuzz");
            new GameObject("Loader").AddComponent<Loader>();
            FuzzTarget.AddRules();
            // The local player's, an absent player's and a scene object.
            var ids = new[] {new ParleyViewID(1, ParleyNetwork.player), new ParleyViewID(2001, null), new ParleyViewID(5, null)};
            foreach (ParleyViewID id in ids)
            {
                var holder = new GameObject("Target " + id.ID);
                holder.AddComponent<ParleyView>().viewID = id;
                targets.Add(holder.AddComponent<FuzzTarget>());
            }
            session.TakeSeeds(new List<byte[]>());
            HangWatcher.Start(HangLimit, () => Interlocked.Read(ref calls), waited => Fail("hang", "no call finished in " + waited));
            var clock = Stopwatch.StartNew();
            long refused = 0;
            while (clock.Elapsed.TotalSeconds < session.Seconds)
                refused += RunOne() ? 0 : 1;
            session.WriteLine(calls + " calls in " + (int)clock.Elapsed.TotalSeconds + " s: " + refused + " refused by the guard, " +
                              FuzzTarget.ran + " ran");
            return 0;
        }

        // False when the guard refused the call.
        static bool RunOne()
        {
            FuzzTarget target = targets[random.Next(targets.Count)];
            string method = MethodName();
            int sender = Sender();
            object[] args = random.Next(3) == 0 ? NearlyRight(method) : Arguments();
            current = Describe(target, method, sender, args);
            Hashtable record = Record(target, method, args);
            var watch = InputTimer.StartNew();
            string reason = null;
            Guarded("the guard", () => reason = RemoteCallRules.Check(target, method, args, sender));
            Guarded("the dispatch", () => peer.ExecuteRPC(record, ParleyPlayer.Find(sender)));
            if (FuzzTarget.violation != null)
                Fail("unguarded", FuzzTarget.violation);
            TimeSpan took = InputTimer.Fastest(watch.Elapsed, CallLimit, () => CallQuietly(target, method, args, sender, record));
            if (took > CallLimit)
                Fail("slow", "the call took " + took.TotalMilliseconds + " ms every time");
            Interlocked.Increment(ref calls);
            return reason == null;
        }

        // The same call again; what it may change of the targets, a count of calls run, no
        // check reads.
        static void CallQuietly(FuzzTarget target, string method, object[] args, int sender, Hashtable record)
        {
            int ran = FuzzTarget.ran;
            try
            {
                RemoteCallRules.Check(target, method, args, sender);
                peer.ExecuteRPC(record, ParleyPlayer.Find(sender));
            }
            catch (Exception)
            {
            }
            FuzzTarget.ran = ran;
        }

        static void Guarded(string what, Action step)
        {
            try
            {
                step();
            }
            catch (Exception exception)
            {
                Fail("exception", what + " threw " + exception);
            }
        }

        static string MethodName()
        {
            string name = Methods[random.Next(Methods.Length)];
            switch (random.Next(8))
            {
                case 0:
                    return name.ToLowerInvariant();
                case 1:
                    return name.Substring(0, random.Next(name.Length));
                case 2:
                    return name + (char)random.Next(0x20, 0x3000);
                case 3:
                    return random.Next(4) == 0 ? null : new string('x', random.Next(0, 5000));
                default:
                    return name;
            }
        }

        static int Sender()
        {
            int[] senders = {-1, 0, 1, 2, 3, int.MaxValue, int.MinValue};
            return random.Next(3) == 0 ? random.Next() : senders[random.Next(senders.Length)];
        }

        static object[] Arguments()
        {
            if (random.Next(20) == 0)
                return null;
            var args = new object[random.Next(random.Next(4) == 0 ? 9 : 4)];
            for (int i = 0; i < args.Length; ++i)
                args[i] = Value();
            return args;
        }

        // The arguments the method takes, of the right kinds, with values near and past their
        // limits, so that the rules' range checks and the methods themselves are reached.
        static object[] NearlyRight(string method)
        {
            switch (method)
            {
                case "Hit":
                    return new object[] {random.Next(-2, 103), new Vector3(Float(), Float(), Float()), Value() as ParleyViewID ?? targets[0].ViewID};
                case "Say":
                    return new object[] {new string('b', random.Next(195, 206)), random.Next(2) == 0};
                case "SetGroup":
                    return new object[] {random.Next(-2, 34)};
                default:
                    return new object[0];
            }
        }

        static object Value()
        {
            switch (random.Next(14))
            {
                case 0:
                    return null;
                case 1:
                    return random.Next(4) == 0 ? int.MinValue : random.Next(-10, 120);
                case 2:
                    return Float();
                case 3:
                    return new Vector3(Float(), Float(), Float());
                case 4:
                    return new string('a', random.Next(random.Next(4) == 0 ? 100000 : 300));
                case 5:
                    return random.Next(2) == 0;
                case 6:
                    return new ParleyViewID(random.Next(-5, 3000) % 1000, random.Next(2) == 0 ? null : ParleyNetwork.player);
                case 7:
                    return new ParleyViewID(random.Next(), null);
                case 8:
                    return default(NetworkViewID);
                case 9:
                    return new byte[random.Next(64)];
                case 10:
                    return (byte)random.Next(256);
                case 11:
                    return new Hashtable {{1, "x"}};
                case 12:
                    return targets[random.Next(targets.Count)].ViewID;
                default:
                    return new object();
            }
        }

        static float Float()
        {
            float[] odd = {float.NaN, float.PositiveInfinity, float.NegativeInfinity, float.MaxValue, -0f, 1e-45f};
            return random.Next(3) == 0 ? odd[random.Next(odd.Length)] : (float)(random.NextDouble() * 400 - 200);
        }

        // The call as Parley carries it, its keys now and then of the wrong kind.
        static Hashtable Record(FuzzTarget target, string method, object[] args)
        {
            var record = new Hashtable();
            record[(byte)0] = random.Next(10) == 0 ? (object)"view" : target.ViewID2;
            record[(byte)3] = random.Next(10) == 0 ? (object)7 : method;
            if (args != null)
                record[(byte)4] = random.Next(10) == 0 ? (object)args.Length : args;
            if (random.Next(2) == 0)
                record[(byte)2] = random.Next();
            if (random.Next(4) == 0)
                record[(byte)1] = random.Next(3) - 1;
            return record;
        }

        static string Describe(FuzzTarget target, string method, int sender, object[] args)
        {
            var text = new StringBuilder();
            text.Append(target.name).Append('.').Append(method ?? "(null)").Append(" from ").Append(sender).Append(" with ");
            if (args == null)
                return text.Append("no array").ToString();
            foreach (object arg in args)
            {
                string shown = arg == null ? "null" : arg.GetType().Name + " " + arg;
                text.Append(shown.Length > 80 ? shown.Substring(0, 80) + "..." : shown).Append("; ");
            }
            return text.ToString();
        }

        static void Fail(string kind, string what)
        {
            session.Fail(Encoding.UTF8.GetBytes(current), kind, what + " on " + current);
        }
    }
}
