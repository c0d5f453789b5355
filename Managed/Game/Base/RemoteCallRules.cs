using System;
using System.Collections.Generic;
using VektuEngine;

// The guard in front of every remote call a peer can send: both back ends ask Check before a
// game method runs, and a call it refuses is dropped. Rules are kept by class and method and
// cover the subclasses; a method without a rule is not a remote call. Each rule names who may
// send the call and may check its arguments (types, counts, ranges), answering null or the
// reason. Local calls pass the same check. Drops are counted per sender and logged at most ten
// times a second.
public static class RemoteCallRules
{
    public const int MaxReportsPerSecond = 10;

    sealed class Rule
    {
        public RemoteCallRule who;
        public Func<MonoBehaviour, object[], int, string> argumentCheck;
    }

    static readonly object gate = new object();
    static readonly Dictionary<Type, Dictionary<string, Rule>> rules = new Dictionary<Type, Dictionary<string, Rule>>();
    static readonly Dictionary<int, int> drops = new Dictionary<int, int>();
    static readonly Queue<int> reportTicks = new Queue<int>();
    static readonly object[] noArguments = new object[0];
    // The clock of the log's limit, in milliseconds; tests move it on.
    internal static Func<int> tickCount = () => Environment.TickCount;

    // Puts the guard in front of both back ends' dispatch, with the base's own calls.
    public static void Install()
    {
        NetworkView.remoteCallFilter = Check;
        NetworkingPeer.remoteCallFilter = Check;
        Add(typeof(Bs), nameof(Bs.SetGroup), RemoteCallRule.OwnerOrMaster, CheckGroup);
        Add(typeof(Bs), nameof(Bs.Destroy), RemoteCallRule.OwnerOrMaster, CheckNoArguments);
        Add(typeof(Game), nameof(Game.MakeGlass), RemoteCallRule.Master, CheckMakeGlass);
        Add(typeof(Game), nameof(Game.TurnLightsOn), RemoteCallRule.Master, CheckSwitch);
        Add(typeof(Game), nameof(Game.TeamDeathMatch), RemoteCallRule.Master, CheckSwitch);
        Add(typeof(Game), nameof(Game.SetTimeScale), RemoteCallRule.Master, CheckTimeScale);
        MatchCallRules.Add();
        CharacterCallRules.Add();
        PlayerCallRules.Add();
        GearCallRules.Add();
        WeaponCallRules.Add();
        PropCallRules.Add();
        MonsterCallRules.Add();
    }

    public static void Add(Type type, string method, RemoteCallRule who)
    {
        Add(type, method, who, null);
    }

    public static void Add(Type type, string method, RemoteCallRule who,
                           Func<MonoBehaviour, object[], int, string> argumentCheck)
    {
        lock (gate)
        {
            Dictionary<string, Rule> methods;
            if (!rules.TryGetValue(type, out methods))
                rules[type] = methods = new Dictionary<string, Rule>(StringComparer.Ordinal);
            methods[method] = new Rule {who = who, argumentCheck = argumentCheck};
        }
    }

    // Null when the call may run; otherwise the reason, and the call has been counted as a drop.
    public static string Check(MonoBehaviour target, string method, object[] args, int sender)
    {
        string reason = Reason(target, method, args ?? noArguments, sender);
        if (reason != null)
            Drop(target, method, sender, reason);
        else
            Passed(target, method, sender);
        return reason;
    }

    // The match counts what its master set up on this device.
    static void Passed(MonoBehaviour target, string method, int sender)
    {
        var game = target as Game;
        if (game != null && !game.Master && sender == MasterNumber())
            game.TakeMasterCall(method);
    }

    // Every call dropped so far, from all senders.
    public static int DropCount
    {
        get
        {
            lock (gate)
            {
                int total = 0;
                foreach (int count in drops.Values)
                    total += count;
                return total;
            }
        }
    }

    public static int DropsFrom(int sender)
    {
        lock (gate)
        {
            int count;
            return drops.TryGetValue(sender, out count) ? count : 0;
        }
    }

    static string Reason(MonoBehaviour target, string method, object[] args, int sender)
    {
        if (target == null)
            return "no target";
        Rule rule = string.IsNullOrEmpty(method) ? null : Find(target.GetType(), method);
        if (rule == null)
            return GameNames.Texts.NotARemoteCall;
        string who = CheckSender(rule.who, target, sender);
        if (who != null || rule.argumentCheck == null)
            return who;
        try
        {
            return rule.argumentCheck(target, args, sender);
        }
        catch (Exception exception)
        {
            return "its argument check threw " + exception.GetType().Name;
        }
    }

    static Rule Find(Type type, string method)
    {
        lock (gate)
        {
            for (; type != null; type = type.BaseType)
            {
                Dictionary<string, Rule> methods;
                Rule rule;
                if (rules.TryGetValue(type, out methods) && methods.TryGetValue(method, out rule))
                    return rule;
            }
        }
        return null;
    }

    static string CheckSender(RemoteCallRule who, MonoBehaviour target, int sender)
    {
        if (who == RemoteCallRule.Anyone)
            return null;
        int master = MasterNumber();
        int owner = OwnerNumber(target, master);
        bool isOwner = owner >= 0 && sender == owner;
        bool isMaster = master >= 0 && sender == master;
        switch (who)
        {
        case RemoteCallRule.Owner:
            return isOwner ? null : "only the owner may send it";
        case RemoteCallRule.Master:
            return isMaster ? null : "only the master may send it";
        case RemoteCallRule.OwnerOrMaster:
            return isOwner || isMaster ? null : "only the owner or the master may send it";
        case RemoteCallRule.Controller:
            return isOwner || (isMaster && !IsPresent(owner)) ? null : "only the controlling player may send it";
        }
        return "no such sender rule";
    }

    internal static int MasterNumber()
    {
        if (Bs.vektu)
            return 0;
        ParleyPlayer master = ParleyNetwork.masterClient;
        return master == null ? -1 : master.ID;
    }

    // -1 when the object has no view of the back end in use.
    internal static int OwnerNumber(MonoBehaviour target, int master)
    {
        if (Bs.vektu)
        {
            NetworkView view = target.GetComponent<NetworkView>();
            return view == null ? -1 : view.owner.GetHashCode();
        }
        ParleyView parleyView = ParleyView.Get(target);
        if (parleyView == null)
            return -1;
        // Read from the identity itself, so that a player who has left still owns the view.
        int actor = parleyView.viewID.ID / ParleyNetwork.MaxViewIds;
        return actor > 0 ? actor : master;
    }

    static bool IsPresent(int player)
    {
        if (player < 0)
            return false;
        if (!Bs.vektu)
            return ParleyPlayer.Find(player) != null;
        if (player == 0 || Network.player.GetHashCode() == player)
            return true;
        return Array.Exists(Network.connections, connection => connection.GetHashCode() == player);
    }

    static void Drop(MonoBehaviour target, string method, int sender, string reason)
    {
        bool report;
        lock (gate)
        {
            int count;
            drops.TryGetValue(sender, out count);
            drops[sender] = count + 1;
            report = TakeReport();
        }
        if (report)
            Debug.LogWarning(string.Format(GameNames.Texts.DroppedRemoteCall, ClassName(target), method, sender, reason));
    }

    static string ClassName(MonoBehaviour target)
    {
        return ReferenceEquals(target, null) ? "(none)" : target.GetType().Name;
    }

    // A flood of hostile calls must not flood the log as well.
    static bool TakeReport()
    {
        int now = tickCount();
        while (reportTicks.Count > 0 && unchecked(now - reportTicks.Peek()) >= 1000)
            reportTicks.Dequeue();
        if (reportTicks.Count >= MaxReportsPerSecond)
            return false;
        reportTicks.Enqueue(now);
        return true;
    }

    // Argument checks the rules share.

    // Exactly these types in this order.
    public static string Expect(object[] args, params Type[] types)
    {
        if (args.Length != types.Length)
            return "takes " + types.Length + " argument(s), got " + args.Length;
        for (int i = 0; i < types.Length; ++i)
        {
            if (args[i] == null || args[i].GetType() != types[i])
                return "argument " + i + " is " + (args[i] == null ? "null" : args[i].GetType().Name) + ", not " +
                       types[i].Name;
        }
        return null;
    }

    public static string InRange(int value, int min, int max, string what)
    {
        return value >= min && value <= max ? null : what + " " + value + " is outside " + min + " to " + max;
    }

    public static string Finite(float value, string what)
    {
        return float.IsNaN(value) || float.IsInfinity(value) ? what + " is not finite" : null;
    }

    public static string Finite(Vector3 value, string what)
    {
        return Finite(value.x, what) ?? Finite(value.y, what) ?? Finite(value.z, what);
    }

    // A view identity of the back end in use that some view carries.
    public static string Resolves(object id, string what)
    {
        return Bs.ToObject<Component>(id) != null ? null : what + " names no view";
    }

    static string CheckGroup(MonoBehaviour target, object[] args, int sender)
    {
        return Expect(args, typeof(int)) ?? InRange((int)args[0], 0, 31, "group");
    }

    static string CheckNoArguments(MonoBehaviour target, object[] args, int sender)
    {
        return Expect(args);
    }

    // The props are made once per match: a second call would make them again.
    static string CheckMakeGlass(MonoBehaviour target, object[] args, int sender)
    {
        return Expect(args) ?? (((Game)target).PropsMade ? "the props are made already" : null);
    }

    static string CheckSwitch(MonoBehaviour target, object[] args, int sender)
    {
        return Expect(args, typeof(bool));
    }

    // Normal speed or the slow motion's, nothing else.
    static string CheckTimeScale(MonoBehaviour target, object[] args, int sender)
    {
        string types = Expect(args, typeof(float));
        if (types != null)
            return types;
        float scale = (float)args[0];
        return scale == 1f || scale == Game.SlowMotionScale ? null : "time scale " + scale + " is neither 1 nor " + Game.SlowMotionScale;
    }
}
