using System;
using System.Collections.Generic;
using VektuEngine;
using Object = VektuEngine.Object;

// The guard's rules of the characters: damage only in the name of a record the sender controls
// and whose character fights, health within the match's bounds, death from those who may
// decide it, and the kill credit only for a death that just happened.
public static class CharacterCallRules
{
    public const int MinDamage = Shared.MaxDamageCall;
    public const int DamagePerSecond = 20;
    public const int HealthSlack = 25;
    public const float HealerReach = 3;
    public const int UnsyncedHealthCeiling = 10000;
    public const int MaxReportedNumber = 100000;
    public const float CreditSeconds = 2;
    public const float LinkEndReach = 0.5f;
    public const float LinkStartReach = 10;

    // The clock of the damage limit, in milliseconds; tests move it on.
    internal static Func<int> tickCount = () => Environment.TickCount;
    static readonly SenderWindow damage = new SenderWindow(DamagePerSecond, 1000, () => tickCount());

    // A death this device saw, and which of its credits were taken.
    sealed class Credit
    {
        public PlayerView killer;
        public float time;
        public bool score;
        public bool teamScore;
    }

    static readonly List<Credit> credits = new List<Credit>();

    public static void Add()
    {
        Type shared = typeof(Shared);
        RemoteCallRules.Add(shared, nameof(Shared.SetPlayerView), RemoteCallRule.Owner, CheckPlayerView);
        RemoteCallRules.Add(shared, nameof(Shared.SetLife), RemoteCallRule.Anyone, CheckSetLife);
        RemoteCallRules.Add(shared, nameof(Shared.HeadSHot), RemoteCallRule.Anyone, CheckHeadShot);
        RemoteCallRules.Add(shared, nameof(Shared.SetLife2), RemoteCallRule.Anyone, CheckSetLife2);
        RemoteCallRules.Add(shared, nameof(Shared.Die), RemoteCallRule.Anyone, CheckDie);
        RemoteCallRules.Add(shared, nameof(Shared.SetPlType), RemoteCallRule.Owner,
                            (t, a, s) => RemoteCallRules.Expect(a, typeof(int)) ?? RemoteCallRules.InRange((int)a[0], 0, 3, "type"));
        RemoteCallRules.Add(shared, nameof(Shared.SetClimb), RemoteCallRule.Owner,
                            (t, a, s) => RemoteCallRules.Expect(a, typeof(bool)));
        RemoteCallRules.Add(shared, nameof(Shared.SetPingFps), RemoteCallRule.Owner, CheckPingFps);
        RemoteCallRules.Add(shared, nameof(Shared.SetNavMeshLinkOn), RemoteCallRule.Owner, CheckLinkOn);
        RemoteCallRules.Add(shared, nameof(Shared.SetNavMeshLinkOff), RemoteCallRule.Owner, (t, a, s) => RemoteCallRules.Expect(a));
        RemoteCallRules.Add(typeof(Game), nameof(Game.AddBot), RemoteCallRule.Master, CheckAddBot);
        RemoteCallRules.Add(typeof(PlayerView), nameof(PlayerView.SetScore), RemoteCallRule.Anyone, CheckScore);
        RemoteCallRules.Add(typeof(Game), nameof(Game.SetTScore), RemoteCallRule.Anyone, (t, a, s) => CheckTeamScore(t, a, s, 1));
        RemoteCallRules.Add(typeof(Game), nameof(Game.SetCTScore), RemoteCallRule.Anyone,
                            (t, a, s) => CheckTeamScore(t, a, s, 2));
    }

    // Called by every device's Die: the killer's record may be credited once in the next 2 s.
    public static void NoteDeath(PlayerView killer)
    {
        float now = Time.time;
        credits.RemoveAll(credit => credit.killer == null || now - credit.time > CreditSeconds);
        if (killer != null)
            credits.Add(new Credit {killer = killer, time = now});
    }

    internal static bool Controls(PlayerView record, int sender)
    {
        int master = RemoteCallRules.MasterNumber();
        return RemoteCallRules.OwnerNumber(record, master) == sender || (record.bot && sender == master);
    }

    static string CheckPlayerView(MonoBehaviour target, object[] args, int sender)
    {
        if (args.Length != 1 || !(args[0] is ParleyViewID || args[0] is NetworkViewID))
            return "takes one view identity";
        PlayerView record = Bs.ToObject<PlayerView>(args[0]);
        if (record == null)
            return "names no player record";
        return Controls(record, sender) ? null : "the sender does not control that record";
    }

    static string CheckSetLife(MonoBehaviour target, object[] args, int sender)
    {
        if (args.Length != 2 || !(args[0] is int))
            return "takes the damage and the attacker";
        return RemoteCallRules.InRange((int)args[0], MinDamage, 0, "damage") ?? CheckAttacker(args[1], sender);
    }

    static string CheckHeadShot(MonoBehaviour target, object[] args, int sender)
    {
        if (args.Length != 1)
            return "takes the attacker";
        return CheckAttacker(args[0], sender);
    }

    // The sender hurts in the name of a record it controls, whose character is alive or whose
    // grenade is still about, and at a pace no weapon exceeds.
    static string CheckAttacker(object id, int sender)
    {
        if (!(id is ParleyViewID || id is NetworkViewID))
            return "the attacker is no view identity";
        PlayerView record = Bs.ToObject<PlayerView>(id);
        if (record == null)
            return "the attacker names no player record";
        if (!Controls(record, sender))
            return "the sender does not control the attacker";
        if ((record.pl == null || !record.pl.enabled) && !HasGrenadeAbout(record))
            return "the attacker has no living character and no grenade about";
        return damage.Take(sender) ? null : "more than " + DamagePerSecond + " hits a second";
    }

    // A grenade thrown before its thrower died still hurts when it goes off.
    static bool HasGrenadeAbout(PlayerView record)
    {
        foreach (Object found in Object.FindObjectsOfType(typeof(GrenadeItem)))
        {
            GrenadeItem item = found as GrenadeItem;
            if (item != null && item.thrower == record)
                return true;
        }
        return false;
    }

    static string CheckSetLife2(MonoBehaviour target, object[] args, int sender)
    {
        string types = RemoteCallRules.Expect(args, typeof(int));
        if (types != null)
            return types;
        string range = RemoteCallRules.InRange((int)args[0], 0, LargestStartingHealth(target is Monster) + HealthSlack, "health");
        if (range != null)
            return range;
        Shared character = (Shared)target;
        int master = RemoteCallRules.MasterNumber();
        if (sender == master || RemoteCallRules.OwnerNumber(character, master) == sender)
            return null;
        return HealsMate(character, sender) ? null : "the sender is no owner, master or healer nearby";
    }

    // A joiner learns the match's health settings with the rest of the master's sync, which may
    // come after the characters' own; until it is whole the ceiling stands in for them.
    static int LargestStartingHealth(bool zombie)
    {
        Game game = Bs._Game;
        if (game == null)
            return 100;
        float largest = Mathf.Max(100, Mathf.Max(game.playerHealth, game.botHealth));
        if (zombie)
            largest = Mathf.Max(largest, LargestZombieHealth(game));
        if (!game.Master && !game.JoinSynced)
            largest = Mathf.Max(largest, UnsyncedHealthCeiling);
        return (int)largest;
    }

    // A zombie starts with its prefab's life times the match's zombie health factor.
    static float LargestZombieHealth(Game game)
    {
        float largest = 0;
        foreach (GameObject prefab in new[] {game.monsterPrefab, game.fatMonsterPrefab})
        {
            Monster monster = prefab == null ? null : prefab.GetComponent<Monster>();
            if (monster != null)
                largest = Mathf.Max(largest, monster.life * game.zombieHealthFactor);
        }
        return largest;
    }

    static bool HealsMate(Shared character, int sender)
    {
        if (Bs._Game == null || character.pv == null)
            return false;
        int master = RemoteCallRules.MasterNumber();
        foreach (Shared mate in Bs._Game.shareds)
        {
            if (mate == null || mate == character || mate.pv == null || mate.pv.team != character.pv.team)
                continue;
            if (RemoteCallRules.OwnerNumber(mate, master) == sender &&
                Vector3.Distance(mate.pos, character.pos) <= HealerReach)
                return true;
        }
        return false;
    }

    static string CheckDie(MonoBehaviour target, object[] args, int sender)
    {
        string types = RemoteCallRules.Expect(args);
        if (types != null)
            return types;
        Shared character = (Shared)target;
        int master = RemoteCallRules.MasterNumber();
        if (sender == master || RemoteCallRules.OwnerNumber(character, master) == sender || character.life <= 0)
            return null;
        return "the character is alive here";
    }

    static string CheckPingFps(MonoBehaviour target, object[] args, int sender)
    {
        string types = RemoteCallRules.Expect(args, typeof(int), typeof(int), typeof(int));
        if (types != null)
            return types;
        for (int i = 0; i < 3; ++i)
        {
            string range = RemoteCallRules.InRange((int)args[i], 0, MaxReportedNumber, "value");
            if (range != null)
                return range;
        }
        return null;
    }

    // The link motion passes through walls: only to an end of one of the map's links near the
    // character here.
    static string CheckLinkOn(MonoBehaviour target, object[] args, int sender)
    {
        string types = RemoteCallRules.Expect(args, typeof(Vector3));
        if (types != null)
            return types;
        var end = (Vector3)args[0];
        string finite = RemoteCallRules.Finite(end, "the link's end");
        if (finite != null)
            return finite;
        if (Vector3.Distance(end, ((Shared)target).pos) > LinkStartReach)
            return "the link's end is more than " + LinkStartReach + " units away";
        foreach (Vector3 known in LinkEnds())
            if (Vector3.Distance(end, known) <= LinkEndReach)
                return null;
        return "no off-mesh link of the map ends there";
    }

    // The map's links keep their start and end as children of the link's object.
    static IEnumerable<Vector3> LinkEnds()
    {
        foreach (Object found in Object.FindObjectsOfType(typeof(OffMeshLink)))
            foreach (Transform end in ((OffMeshLink)found).transform)
                yield return end.position;
    }

    static string CheckAddBot(MonoBehaviour target, object[] args, int sender)
    {
        return RemoteCallRules.Expect(args, typeof(int), typeof(int)) ??
               RemoteCallRules.InRange((int)args[0], 0, 3, "type") ?? RemoteCallRules.InRange((int)args[1], 1, 2, "team");
    }

    // The record's owner and the master set any score; anyone else only the one kill a death
    // just gave.
    static string CheckScore(MonoBehaviour target, object[] args, int sender)
    {
        string types = RemoteCallRules.Expect(args, typeof(int), typeof(int));
        if (types != null)
            return types;
        PlayerView record = (PlayerView)target;
        int master = RemoteCallRules.MasterNumber();
        if (sender == master || RemoteCallRules.OwnerNumber(record, master) == sender)
            return null;
        if ((int)args[0] != record.score + 1 || (int)args[1] != record.points + Shared.KillPoints)
            return "only one kill more may be credited";
        Credit credit = OpenCredit(c => c.killer == record && !c.score);
        if (credit == null)
            return "no death credits that record";
        credit.score = true;
        return null;
    }

    static string CheckTeamScore(MonoBehaviour target, object[] args, int sender, int team)
    {
        string types = RemoteCallRules.Expect(args, typeof(int));
        if (types != null)
            return types;
        if (sender == RemoteCallRules.MasterNumber())
            return null;
        Game game = (Game)target;
        if ((int)args[0] != (team == 1 ? game.tScore : game.ctScore) + 1)
            return "only one kill more may be credited";
        Credit credit = OpenCredit(c => (c.killer.team == 1) == (team == 1) && !c.teamScore);
        if (credit == null)
            return "no death credits that team";
        credit.teamScore = true;
        return null;
    }

    static Credit OpenCredit(Predicate<Credit> match)
    {
        float now = Time.time;
        return credits.Find(credit => credit.killer != null && now - credit.time <= CreditSeconds && match(credit));
    }
}
