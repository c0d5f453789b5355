using System;
using VektuEngine;

// The guard's rules of the weapons: a weapon's button, reloads and animations come from its
// controller; a grenade's throw from its owner, in the name of a record the sender controls,
// beside that record's soldier and no faster than a throw; explosions from their owners; a
// defuse from the master or a living team 2 soldier beside the bomb.
public static class WeaponCallRules
{
    public const float ThrowReach = 3;
    public const float ThrowSlack = 1;

    public static void Add()
    {
        RemoteCallRules.Add(typeof(GunBase), nameof(GunBase.SetMouseButton), RemoteCallRule.Controller,
                            (t, a, s) => RemoteCallRules.Expect(a, typeof(bool)));
        RemoteCallRules.Add(typeof(Ak47), nameof(Ak47.Reload), RemoteCallRule.Controller, (t, a, s) => RemoteCallRules.Expect(a));
        RemoteCallRules.Add(typeof(Grenade), nameof(Grenade.Fire), RemoteCallRule.Controller, (t, a, s) => RemoteCallRules.Expect(a));
        RemoteCallRules.Add(typeof(Grenade), nameof(Grenade.PlayAnim), RemoteCallRule.Controller, CheckPlayAnim);
        RemoteCallRules.Add(typeof(GrenadeItem), nameof(GrenadeItem.Shoot), RemoteCallRule.Owner, CheckShoot);
        RemoteCallRules.Add(typeof(GrenadeItem), nameof(GrenadeItem.Explode), RemoteCallRule.Owner, (t, a, s) => RemoteCallRules.Expect(a));
        RemoteCallRules.Add(typeof(Bomb), nameof(Bomb.Explode), RemoteCallRule.Owner, (t, a, s) => RemoteCallRules.Expect(a));
        RemoteCallRules.Add(typeof(Bomb), nameof(Bomb.Difuse), RemoteCallRule.Anyone, CheckDifuse);
    }

    static string CheckPlayAnim(MonoBehaviour target, object[] args, int sender)
    {
        string types = RemoteCallRules.Expect(args, typeof(string));
        if (types != null)
            return types;
        return Array.IndexOf(Grenade.PlayableStates, (string)args[0]) >= 0 ? null : "no state of the grenade";
    }

    static string CheckShoot(MonoBehaviour target, object[] args, int sender)
    {
        if (args.Length != 3 || !(args[0] is Vector3) || !(args[1] is Vector3))
            return "takes a start, a velocity and the thrower";
        var start = (Vector3)args[0];
        var velocity = (Vector3)args[1];
        string finite = RemoteCallRules.Finite(start, "start") ?? RemoteCallRules.Finite(velocity, "velocity");
        if (finite != null)
            return finite;
        PlayerView thrower = Bs.ToObject<PlayerView>(args[2]);
        if (thrower == null)
            return "the thrower names no player record";
        if (!CharacterCallRules.Controls(thrower, sender))
            return "the sender does not control the thrower";
        var soldier = thrower.pl as Player;
        if (soldier == null)
            return "the thrower has no soldier";
        if (Vector3.Distance(soldier.transform.position, start) > ThrowReach)
            return "the start is more than " + ThrowReach + " units from the thrower";
        Grenade weapon = soldier.grenade;
        float fastest = (weapon == null ? 18 : weapon.throwForce + weapon.throwUp) + ThrowSlack;
        return velocity.magnitude > fastest ? "faster than a throw" : null;
    }

    static string CheckDifuse(MonoBehaviour target, object[] args, int sender)
    {
        string types = RemoteCallRules.Expect(args);
        if (types != null || sender == RemoteCallRules.MasterNumber())
            return types;
        if (Bs._Game != null)
            foreach (Shared character in Bs._Game.shareds)
                if (DefusesFrom(character, target.transform.position, sender))
                    return null;
        return "the sender controls no living team 2 soldier beside the bomb";
    }

    static bool DefusesFrom(Shared character, Vector3 bomb, int sender)
    {
        return character is Player && character.pv != null && character.pv.team == 2 && character.enabled &&
               character.life > 0 && CharacterCallRules.Controls(character.pv, sender) &&
               Vector3.Distance(character.transform.position, bomb) <= Bomb.DefuseReach;
    }
}
