using System;
using VektuEngine;

// The guard's rules of the soldier's own calls: its stance and jump from its owner only, and a
// teleport or a launch only where this device sees the soldier beside a teleport entry or a jump
// pad, to that teleport's exit or at that pad's speed. An allowed move lets the next state
// packet land anywhere.
public static class PlayerCallRules
{
    // How far this device's copy may be from the entry or pad the owner stood on.
    public const float Reach = 3;
    public const float ExitSlack = 0.5f;
    public const float LaunchSlack = 0.1f;

    public static void Add()
    {
        Type player = typeof(Player);
        RemoteCallRules.Add(player, nameof(Player.Jump), RemoteCallRule.Owner, (t, a, s) => RemoteCallRules.Expect(a));
        RemoteCallRules.Add(player, nameof(Player.SetCrouch), RemoteCallRule.Owner,
                            (t, a, s) => RemoteCallRules.Expect(a, typeof(bool)));
        RemoteCallRules.Add(player, nameof(Player.SetStref), RemoteCallRule.Owner,
                            (t, a, s) => RemoteCallRules.Expect(a, typeof(bool)));
        RemoteCallRules.Add(player, nameof(Player.Telerport), RemoteCallRule.Owner, CheckTeleport);
        RemoteCallRules.Add(player, nameof(Player.Jumper), RemoteCallRule.Owner, CheckLaunch);
    }

    static string CheckTeleport(MonoBehaviour target, object[] args, int sender)
    {
        string types = RemoteCallRules.Expect(args, typeof(Vector3));
        if (types != null)
            return types;
        Vector3 to = (Vector3)args[0];
        string finite = RemoteCallRules.Finite(to, "the destination");
        if (finite != null)
            return finite;
        Player soldier = (Player)target;
        Game game = Bs._Game;
        if (game == null || game.tagged1 == null || game.tagged2 == null)
            return "the map has no teleports";
        foreach (GameObject exit in game.tagged2)
        {
            if (exit == null || Vector3.Distance(to, exit.transform.position + Vector3.up * Player.TeleportLift) > ExitSlack)
                continue;
            if (Array.Exists(game.tagged1, entry => IsEntryOf(entry, exit, soldier.pos)))
                return Allow(soldier);
        }
        return "no teleport beside the soldier leads to " + to;
    }

    static bool IsEntryOf(GameObject entry, GameObject exit, Vector3 soldier)
    {
        return entry != null && entry.name == exit.name && Vector3.Distance(entry.transform.position, soldier) <= Reach;
    }

    static string CheckLaunch(MonoBehaviour target, object[] args, int sender)
    {
        string types = RemoteCallRules.Expect(args, typeof(Vector3));
        if (types != null)
            return types;
        Vector3 launch = (Vector3)args[0];
        string finite = RemoteCallRules.Finite(launch, "the launch");
        if (finite != null)
            return finite;
        Player soldier = (Player)target;
        Game game = Bs._Game;
        if (game == null || game.tagged3 == null)
            return "the map has no jump pads";
        foreach (GameObject pad in game.tagged3)
        {
            if (pad == null || Vector3.Distance(pad.transform.position, soldier.pos) > Reach)
                continue;
            if (Vector3.Distance(launch, Player.PadLaunch(pad.transform)) <= LaunchSlack)
                return Allow(soldier);
        }
        return "no jump pad beside the soldier launches at " + launch;
    }

    static string Allow(Player soldier)
    {
        soldier.AllowJump();
        return null;
    }
}
