using VektuEngine;

// The guard's rules of the zombie: its attacks, sighs, jumps, state and speed come from its
// owner only, the state one of run, walk and stand and the speed within half and twice.
public static class MonsterCallRules
{
    public static void Add()
    {
        foreach (string method in new[] {nameof(Monster.PlayAttack), nameof(Monster.Sigh), nameof(Monster.SighSound), nameof(Monster.Jump)})
            RemoteCallRules.Add(typeof(Monster), method, RemoteCallRule.Owner, (t, a, s) => RemoteCallRules.Expect(a));
        RemoteCallRules.Add(typeof(Monster), nameof(Monster.SetState), RemoteCallRule.Owner, CheckState);
        RemoteCallRules.Add(typeof(Monster), nameof(Monster.SetSpeed), RemoteCallRule.Owner, CheckSpeed);
    }

    static string CheckState(MonoBehaviour target, object[] args, int sender)
    {
        return RemoteCallRules.Expect(args, typeof(int)) ??
               RemoteCallRules.InRange((int)args[0], Monster.StateRun, Monster.StateStand, "the state");
    }

    static string CheckSpeed(MonoBehaviour target, object[] args, int sender)
    {
        string types = RemoteCallRules.Expect(args, typeof(float));
        if (types != null)
            return types;
        var value = (float)args[0];
        return value >= Monster.MinSpeed && value <= Monster.MaxSpeed ? null
                                                                     : "the speed " + value + " is outside " + Monster.MinSpeed + " to " +
                                                                           Monster.MaxSpeed;
    }
}
