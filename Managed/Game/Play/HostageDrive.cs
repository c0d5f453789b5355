using System.Collections.Generic;
using System.Linq;
using VektuEngine;

// The hostage rescue: the master adds one soldier bot of team 1 that stands still; once the round
// has started, the local soldier of team 2 walks to the door nearest the hostages and opens it,
// then fetches each hostage in turn, nearest first: in through the doorway, E beside it, and back
// out to its team's spawn point of the round, where it waits until the hostage is saved. The
// round's own lines tell the rest. Characters pass through props, so a long frame's step or the
// soldier's run-out can carry it past the door or the hostage: it walks the last stretch straight
// at the door, walks up again when the use key missed or left it out of reach, and cuts its route
// short wherever the level's navigation mesh shows a straight way.
public sealed class HostageDrive : SoldierDrive
{
    public const float StageLimit = 20;
    const float RoundSettleSeconds = 1.5f;
    // How far before the door the soldier stands to open it, well within the use key's reach of
    // 2, and how far past it the way in goes.
    const float DoorStandOff = 1;
    const float DoorPassBy = 2;
    // Route points are reached within this; the hostage and the place before the door are stood
    // beside.
    const float ArriveWithin = 0.35f;
    const float BesideWithin = 1;
    const float BeforeDoorWithin = 0.75f;
    // Further than this from the door's middle or from the hostage the use key would miss them.
    const float UseWithin = 1.75f;
    // The use key is pressed only with the door this near straight ahead: a press that misses
    // waits out the retry while the soldier's run-out may carry it out of reach.
    const float UseAimedWithin = 10;
    // The way to the door runs straight at its middle from this far.
    const float DoorApproach = 3;
    // Presses on the shut door from where the soldier came to rest before it walks up again.
    const int PressesBeforeBack = 2;
    // Slower than this the soldier has come to rest.
    const float AtRestBelow = 0.2f;
    // A straight way past a route point leaves this much room on either side: the soldier's
    // radius of 0.4 and a little drift.
    const float WalkClearance = 0.6f;
    // Forward is held only while the view is this near the next point's bearing.
    const float WalkAimedWithin = 20;
    const float RetrySeconds = 1;
    const float EyeHeight = 1.5f;

    enum Stage { AddBot, AwaitRound, ToDoor, OpenDoor, Fetch, PickUp, Lead, AwaitSave }

    Stage stage = Stage.AddBot;
    Door door;
    Vector3 outside;
    Vector3 inside;
    Hostage hostage;
    readonly Queue<Vector3> route = new Queue<Vector3>();
    float pressedAt = -RetrySeconds;
    int pressesThisStage;
    Vector3? walkedFrom;

    public HostageDrive()
        : base("Hostage drive")
    {
    }

    protected override bool Step(Game game, Player soldier)
    {
        // The last rescue wins the round, whose next start takes the soldier away: once every
        // hostage is saved the drive is done, however far its walk back got. The use key picks
        // up every hostage in reach, so one fetch may bring both out.
        if (stage > Stage.AwaitRound && Hostage.AllSaved(game.hostages))
            return true;
        if (stage > Stage.AwaitRound && StageSeconds > StageLimit)
            return Stop("the " + stage + " stage took over " + StageLimit + " s, " + Where(soldier));
        if (stage > Stage.AwaitRound && (soldier == null || !soldier.enabled))
            return Stop("the local soldier is gone");
        switch (stage)
        {
            case Stage.AddBot:
                if (!game.Master)
                    return Stop("only the master adds the rescue's bot");
                // The guard stands still.
                Player.botBrainOn = false;
                game.AddBot((int)PlType.Soldier, 1);
                Next(Stage.AwaitRound);
                return false;
            case Stage.AwaitRound:
                return AwaitRound(game, soldier);
            case Stage.ToDoor:
                UseDoorAhead(soldier);
                if (WalkRoute(soldier, BeforeDoorWithin, false) || Near(soldier, BeforeDoorWithin) || door.isOpen || Swinging(door))
                    Next(Stage.OpenDoor);
                return false;
            case Stage.OpenDoor:
                return OpenDoor(game, soldier);
            case Stage.Fetch:
                if (WalkRoute(soldier, ArriveWithin, true) || Near(soldier, BesideWithin))
                    Next(Stage.PickUp);
                return false;
            case Stage.PickUp:
                return PickUp(game, soldier);
            case Stage.Lead:
                // A hostage is saved near the spawn, often before the walk there ends.
                if (hostage.saved || WalkRoute(soldier, ArriveWithin, true))
                    Next(Stage.AwaitSave);
                return false;
            default:
                return AwaitSave(game, soldier);
        }
    }

    // Where the soldier and the door stood when a stage ran out of time.
    string Where(Player soldier)
    {
        string at = soldier != null ? "the soldier at " + soldier.transform.position + " facing " + soldier.cam.transform.forward : "no soldier";
        if (door == null)
            return at;
        return at + ", the door's middle at " + DoorMiddle(door) + " open " + door.isOpen + " swinging " + Swinging(door);
    }

    void Next(Stage next)
    {
        stage = next;
        walkedFrom = null;
        pressesThisStage = 0;
        StartStage();
        input.Release(KeyCode.W);
    }

    bool AwaitRound(Game game, Player soldier)
    {
        if (!game.gameStarted || Time.time - game.roundStart < RoundSettleSeconds || soldier == null || !soldier.enabled ||
            soldier.pv == null || soldier.pv.team != 2 || game.CTSpawn == null)
            return false;
        List<Hostage> waiting = Waiting(game);
        if (waiting.Count == 0)
            return Stop("the map has no hostage");
        door = NearestDoor(waiting[0].transform.position);
        if (door == null)
            return Stop("the map has no door");
        // The way in crosses the closed leaf at its middle, along its thin side, towards the
        // hostages.
        Vector3 middle = DoorMiddle(door);
        Vector3 across = Across(door, waiting[0].transform.position - middle);
        outside = middle - across * DoorStandOff;
        inside = middle + across * DoorPassBy;
        RouteToDoor(soldier);
        Next(Stage.ToDoor);
        return false;
    }

    // To the door on the soldier's side of it, the last stretch straight at its middle, so that
    // the view is on the door as it comes within reach.
    void RouteToDoor(Player soldier)
    {
        Vector3 middle = DoorMiddle(door);
        Vector3 across = Across(door, middle - Flat(soldier.transform.position));
        route.Clear();
        route.Enqueue(middle - across * DoorApproach);
        route.Enqueue(middle - across * DoorStandOff);
    }

    static bool Swinging(Door door)
    {
        return door.cachedAnimation != null && door.cachedAnimation.isPlaying;
    }

    // The use key on the shut door once it is within reach straight ahead.
    void UseDoorAhead(Player soldier)
    {
        Vector3 middle = DoorMiddle(door);
        if (door.isOpen || Swinging(door) || FlatDistance(soldier.transform.position, middle) > UseWithin)
            return;
        Vector3 eye = soldier.cam.transform.position;
        Vector3 ahead = soldier.cam.transform.forward;
        if (Vector3.Angle(new Vector3(ahead.x, 0, ahead.z), new Vector3(middle.x - eye.x, 0, middle.z - eye.z)) < UseAimedWithin)
            PressUse();
    }

    // The hostages not yet saved, nearest the door's side of the map first.
    static List<Hostage> Waiting(Game game)
    {
        Vector3 spawn = game.CTSpawn.position;
        return game.hostages.Where(h => h != null && !h.saved && h.gameObject.active)
            .OrderBy(h => Vector3.Distance(h.transform.position, spawn))
            .ToList();
    }

    static Door NearestDoor(Vector3 from)
    {
        Door nearest = null;
        foreach (Object found in Object.FindObjectsOfType(typeof(Door)))
        {
            var candidate = (Door)found;
            if (nearest == null || Vector3.Distance(DoorMiddle(candidate), from) < Vector3.Distance(DoorMiddle(nearest), from))
                nearest = candidate;
        }
        return nearest;
    }

    // The door's leaf is its collider; the door's own position is its hinge.
    static Vector3 DoorMiddle(Door door)
    {
        Collider leaf = door.GetComponentInChildren<Collider>();
        return Flat(leaf != null ? leaf.bounds.center : door.transform.position);
    }

    static Vector3 Across(Door door, Vector3 towards)
    {
        Collider leaf = door.GetComponentInChildren<Collider>();
        Vector3 size = leaf != null ? leaf.bounds.size : Vector3.one;
        Vector3 axis = size.x < size.z ? Vector3.right : Vector3.forward;
        return Vector3.Dot(towards, axis) < 0 ? -axis : axis;
    }

    static Vector3 Flat(Vector3 point)
    {
        return new Vector3(point.x, 0, point.z);
    }

    // Whether the point after the next one lies in a straight line along the mesh from here, with
    // room on both sides for the soldier's width and its drift: a line that grazes a doorway's
    // side would run the soldier into the wall beside it.
    bool StraightPastNext(Vector3 from)
    {
        if (route.Count < 2)
            return false;
        Vector3 to = route.ElementAt(1);
        Vector3 side = Vector3.Cross(Vector3.up, to - from);
        if (side.sqrMagnitude == 0)
            return true;
        side = side.normalized * WalkClearance;
        return Straight(from, to) && Straight(from + side, to + side) && Straight(from - side, to - side);
    }

    static bool Straight(Vector3 from, Vector3 to)
    {
        NavMeshHit hit;
        return !NavMesh.Raycast(from, to, out hit, Shared.NavAreaMask);
    }

    static float DistanceToStep(Vector3 point, Vector3 from, Vector3 to)
    {
        Vector3 step = to - from;
        float along = step.sqrMagnitude > 0 ? Mathf.Clamp01(Vector3.Dot(point - from, step) / step.sqrMagnitude) : 0;
        return Vector3.Distance(point, from + step * along);
    }

    bool OpenDoor(Game game, Player soldier)
    {
        Vector3 middle = DoorMiddle(door);
        Aim(soldier, middle + Vector3.up * EyeHeight);
        if (door.isOpen && !Swinging(door))
            return FetchNext(game, soldier);
        UseDoorAhead(soldier);
        bool missed = FlatDistance(soldier.transform.position, middle) > UseWithin || pressesThisStage >= PressesBeforeBack;
        if (!door.isOpen && !Swinging(door) && missed && AtRest(soldier))
        {
            // Back to the door from the side the soldier's run-out ended on: out of reach, or
            // standing in the leaf, whose inside the use key's ray does not meet.
            RouteToDoor(soldier);
            Next(Stage.ToDoor);
        }
        return false;
    }

    // Through the doorway to the next hostage; done once none is left.
    bool FetchNext(Game game, Player soldier)
    {
        List<Hostage> waiting = Waiting(game);
        if (waiting.Count == 0)
            return true;
        hostage = waiting[0];
        route.Clear();
        route.Enqueue(outside);
        route.Enqueue(inside);
        route.Enqueue(Flat(hostage.transform.position));
        Next(Stage.Fetch);
        return false;
    }

    // Whether the route is down to its last point and the soldier within the distance of it.
    bool Near(Player soldier, float within)
    {
        return route.Count == 1 && FlatDistance(soldier.transform.position, route.Peek()) < within;
    }

    // Whether the soldier's run-out after forward was let go is over.
    static bool AtRest(Player soldier)
    {
        return soldier.controller == null || Flat(soldier.controller.velocity).magnitude < AtRestBelow;
    }

    static float FlatDistance(Vector3 a, Vector3 b)
    {
        return Vector3.Distance(Flat(a), Flat(b));
    }

    bool PickUp(Game game, Player soldier)
    {
        if (hostage.rescuer == null && FlatDistance(soldier.transform.position, hostage.transform.position) > UseWithin && AtRest(soldier))
        {
            route.Clear();
            route.Enqueue(Flat(hostage.transform.position));
            Next(Stage.Fetch);
            return false;
        }
        if (hostage.rescuer == soldier)
        {
            route.Clear();
            route.Enqueue(inside);
            route.Enqueue(outside);
            route.Enqueue(Flat(game.CTSpawn.position));
            Next(Stage.Lead);
            return false;
        }
        PressUse();
        return false;
    }

    // The use key for one frame, at most once a second: a door takes the key as a toggle.
    void PressUse()
    {
        if (Time.time - pressedAt < RetrySeconds)
            return;
        input.Press(KeyCode.E);
        input.Release(KeyCode.E);
        pressedAt = Time.time;
        ++pressesThisStage;
    }

    bool AwaitSave(Game game, Player soldier)
    {
        if (!hostage.saved)
            return false;
        return FetchNext(game, soldier);
    }

    // Walks the route point by point; true once its last point is reached. A point counts as
    // reached when the frame's step passed within the distance of it: on a starved machine a step
    // is longer than that. Cutting short, a point is skipped once the mesh has a straight way on to
    // the point after it, so that the route holds from wherever the soldier stands.
    bool WalkRoute(Player soldier, float within, bool cutShort)
    {
        Vector3 now = Flat(soldier.transform.position);
        Vector3 before = walkedFrom ?? now;
        walkedFrom = now;
        while (route.Count > 0 && (DistanceToStep(route.Peek(), before, now) < within || (cutShort && StraightPastNext(now))))
            route.Dequeue();
        if (route.Count == 0)
        {
            input.Release(KeyCode.W);
            return true;
        }
        float off = Aim(soldier, route.Peek() + Vector3.up * EyeHeight);
        if (off < WalkAimedWithin)
            input.Press(KeyCode.W);
        else
            input.Release(KeyCode.W);
        return false;
    }
}
