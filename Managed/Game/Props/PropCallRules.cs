using VektuEngine;

// The guard's rules of the map's props: a door from the master or from whoever controls a
// character beside it; a pane's life only lower than it is here, hit within the pane; a hostage
// follows a living team 2 soldier beside it at his controller's word (or the master's, telling a
// joiner), is never taken over, and only the master saves it.
public static class PropCallRules
{
    public const float DoorReach = 3;
    public const float PaneSlack = 1;
    public const float HostageReach = 3;

    public static void Add()
    {
        RemoteCallRules.Add(typeof(Door), nameof(Door.OpenDoor), RemoteCallRule.Anyone, CheckOpenDoor);
        RemoteCallRules.Add(typeof(Glass), nameof(Glass.SetLife), RemoteCallRule.Anyone, CheckSetLife);
        RemoteCallRules.Add(typeof(Hostage), nameof(Hostage.SetTarget), RemoteCallRule.Anyone, CheckSetTarget);
        RemoteCallRules.Add(typeof(Hostage), nameof(Hostage.Save), RemoteCallRule.Master,
                            (t, a, s) => RemoteCallRules.Expect(a, typeof(bool)));
    }

    static string CheckOpenDoor(MonoBehaviour target, object[] args, int sender)
    {
        string types = RemoteCallRules.Expect(args, typeof(bool));
        if (types != null)
            return types;
        if (sender == RemoteCallRules.MasterNumber())
            return null;
        return ControlsCharacterNear(target, sender, DoorReach) ? null
                                                                : "the sender controls no character within " + DoorReach +
                                                                      " units of the door";
    }

    static bool ControlsCharacterNear(MonoBehaviour prop, int sender, float reach)
    {
        if (Bs._Game == null)
            return false;
        Bounds area;
        bool hasArea = prop.ColliderBounds(out area);
        foreach (Shared character in Bs._Game.shareds)
        {
            if (character == null || character.pv == null || !CharacterCallRules.Controls(character.pv, sender))
                continue;
            Vector3 at = character.transform.position;
            float distance = hasArea ? Mathf.Sqrt(area.SqrDistance(at)) : Vector3.Distance(at, prop.transform.position);
            if (distance <= reach)
                return true;
        }
        return false;
    }

    static string CheckSetLife(MonoBehaviour target, object[] args, int sender)
    {
        string types = RemoteCallRules.Expect(args, typeof(int), typeof(Vector3));
        if (types != null)
            return types;
        var pane = (Glass)target;
        if ((int)args[0] >= pane.life)
            return "the life " + args[0] + " is not lower than the pane's " + pane.life;
        var point = (Vector3)args[1];
        string finite = RemoteCallRules.Finite(point, "the hit point");
        if (finite != null)
            return finite;
        Bounds area;
        if (!pane.ColliderBounds(out area))
            area = new Bounds(pane.transform.position, Vector3.zero);
        area.Expand(2 * PaneSlack);
        return area.Contains(point) ? null : "the hit point is outside the pane";
    }

    static string CheckSetTarget(MonoBehaviour target, object[] args, int sender)
    {
        if (args.Length != 1 || !(args[0] is ParleyViewID || args[0] is NetworkViewID))
            return "takes one view identity";
        var hostage = (Hostage)target;
        Shared leader = Bs.ToObject<Shared>(args[0]);
        if (leader == null || leader.pv == null)
            return "names no character";
        if (hostage.rescuer != null && hostage.rescuer != leader)
            return "the hostage already follows another";
        if (sender == RemoteCallRules.MasterNumber())
            return null;
        if (!CharacterCallRules.Controls(leader.pv, sender))
            return "the sender does not control that character";
        if (leader.pv.team != 2 || !leader.enabled || leader.life <= 0)
            return "the character is no living team 2 soldier";
        return Vector3.Distance(leader.transform.position, hostage.transform.position) <= HostageReach
                   ? null
                   : "the character is more than " + HostageReach + " units from the hostage";
    }
}
