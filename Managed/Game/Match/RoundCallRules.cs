using System;
using VektuEngine;

// The guard's rules of the rounds: every decision and the bomb's hand-out come from the master
// only; a start names spawn points the map has, a wave number stays within its range, a
// survivor's win names a record of team 2 and a newcomer's round state counts and times
// forwards.
public static class RoundCallRules
{
    public static void Add()
    {
        Type game = typeof(Game);
        RemoteCallRules.Add(game, nameof(Game.StartGame), RemoteCallRule.Master, CheckStart);
        RemoteCallRules.Add(game, nameof(Game.SetGameStarted), RemoteCallRule.Master,
                            (t, a, s) => RemoteCallRules.Expect(a, typeof(bool)));
        foreach (string result in new[] {nameof(Game.RoundDraw), nameof(Game.TerWin), nameof(Game.CTerWin)})
            RemoteCallRules.Add(game, result, RemoteCallRule.Master, (t, a, s) => RemoteCallRules.Expect(a));
        RemoteCallRules.Add(game, nameof(Game.PlayerWin), RemoteCallRule.Master, CheckWinner);
        RemoteCallRules.Add(game, nameof(Game.NextRound), RemoteCallRule.Master, (t, a, s) => CheckRound(a, 1));
        // A joiner of a survival match whose first wave has not come yet is told round 0.
        RemoteCallRules.Add(game, nameof(Game.SetRound), RemoteCallRule.Master, (t, a, s) => CheckRound(a, 0));
        RemoteCallRules.Add(game, nameof(Game.SetRoundState), RemoteCallRule.Master, (t, a, s) => CheckRoundState(a));
    }

    static string CheckRoundState(object[] args)
    {
        string reason = RemoteCallRules.Expect(args, typeof(int), typeof(float));
        if (reason != null)
            return reason;
        float elapsed = (float)args[1];
        return RemoteCallRules.InRange((int)args[0], 0, int.MaxValue, "the results") ??
               RemoteCallRules.Finite(elapsed, "the round's age") ?? (elapsed < 0 ? "the round's age is below 0" : null);
    }

    static string CheckStart(MonoBehaviour target, object[] args, int sender)
    {
        Game game = (Game)target;
        return RemoteCallRules.Expect(args, typeof(int), typeof(int)) ??
               SpawnIndex((int)args[0], game.tSpawns, "team 1") ?? SpawnIndex((int)args[1], game.ctSpawns, "team 2");
    }

    // A map without spawn points of a team places that team elsewhere, under index 0.
    static string SpawnIndex(int index, GameObject[] spawns, string team)
    {
        int length = spawns == null ? 0 : spawns.Length;
        return RemoteCallRules.InRange(index, 0, Math.Max(0, length - 1), "the " + team + " spawn index");
    }

    static string CheckWinner(MonoBehaviour target, object[] args, int sender)
    {
        if (args.Length != 1)
            return "takes 1 argument, got " + args.Length;
        PlayerView winner = Bs.ToObject<PlayerView>(args[0]);
        if (winner == null)
            return "the winner names no record";
        return winner.team == 2 ? null : "the winner is on team " + winner.team + ", not 2";
    }

    static string CheckRound(object[] args, int first)
    {
        return RemoteCallRules.Expect(args, typeof(int)) ?? RemoteCallRules.InRange((int)args[0], first, Game.MaxRound, "round");
    }
}
