using System;
using VektuEngine;

// The guard's rules of the soldier's gear: its weapon, flashlight and healing sound from its
// owner, the bomb from the master, and a kamikaze's explosion once, from its controller.
public static class GearCallRules
{
    public static void Add()
    {
        Type player = typeof(Player);
        RemoteCallRules.Add(player, nameof(Player.SelectGun), RemoteCallRule.Owner, CheckSelectGun);
        RemoteCallRules.Add(player, nameof(Player.SetFlashLight), RemoteCallRule.Owner,
                            (t, a, s) => RemoteCallRules.Expect(a, typeof(bool)));
        RemoteCallRules.Add(player, nameof(Player.PlayHealSound), RemoteCallRule.Owner, (t, a, s) => RemoteCallRules.Expect(a));
        RemoteCallRules.Add(player, nameof(Player.AddBomb), RemoteCallRule.Master, (t, a, s) => RemoteCallRules.Expect(a));
        RemoteCallRules.Add(player, nameof(Player.Explode), RemoteCallRule.OwnerOrMaster, CheckExplode);
    }

    static string CheckSelectGun(MonoBehaviour target, object[] args, int sender)
    {
        string types = RemoteCallRules.Expect(args, typeof(int));
        if (types != null)
            return types;
        Player soldier = (Player)target;
        int index = (int)args[0];
        string range = RemoteCallRules.InRange(index, 0, soldier.guns.Length - 1, "weapon");
        if (range != null)
            return range;
        // The owner chooses right after its own set-up, which may run on this copy a little later.
        GunBase weapon = soldier.guns[index];
        bool rounds = weapon != null && (weapon.HaveBullets || (!soldier.setUp && soldier.ArmedBySetup(weapon)));
        return rounds ? null : "weapon " + index + " has no rounds";
    }

    static string CheckExplode(MonoBehaviour target, object[] args, int sender)
    {
        string types = RemoteCallRules.Expect(args);
        if (types != null)
            return types;
        Player soldier = (Player)target;
        if (!soldier.kamikaze)
            return "the soldier is no kamikaze";
        return soldier.explosionShown ? "the kamikaze exploded already" : null;
    }
}
