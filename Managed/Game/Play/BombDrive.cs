using VektuEngine;

// The bomb run: the master adds one soldier bot of team 2 that stands still; once the round has
// handed the local soldier the bomb, it draws the bomb, walks into the bomb place nearest to it
// and holds fire until the bomb is planted. The round's own lines tell the rest.
public sealed class BombDrive : SoldierDrive
{
    public const float StageLimit = 20;
    const float DrawSeconds = 0.8f;
    // How near the place's centre the soldier stops, and how slow it must be to plant.
    const float ArriveWithin = 1.5f;
    const float StillBelow = 0.5f;

    enum Stage { AddBot, AwaitBomb, Draw, Walk, Plant }

    Stage stage = Stage.AddBot;
    GameObject place;

    public BombDrive()
        : base("Bomb drive")
    {
    }

    protected override bool Step(Game game, Player soldier)
    {
        // The round hands out the bomb when the match is ready; each stage after it has its time.
        if (stage > Stage.AwaitBomb && StageSeconds > StageLimit)
            return Stop("the " + stage + " stage took over " + StageLimit + " s");
        if (stage > Stage.AwaitBomb && (soldier == null || soldier.c4 == null))
            return Stop("the local soldier is gone");
        switch (stage)
        {
            case Stage.AddBot:
                if (!game.Master)
                    return Stop("only the master adds the bomb run's bot");
                // The targets stand still.
                Player.botBrainOn = false;
                game.AddBot((int)PlType.Soldier, 2);
                Next(Stage.AwaitBomb);
                return false;
            case Stage.AwaitBomb:
                if (game.gameStarted && soldier != null && soldier.enabled && soldier.c4 != null && soldier.c4.bullets > 0)
                    Next(Stage.Draw);
                return false;
            case Stage.Draw:
                return Draw(game, soldier);
            case Stage.Walk:
                return Walk(soldier);
            default:
                HoldFire(true);
                return soldier.c4.bullets <= 0;
        }
    }

    // The planted bomb's round ends with its explosion, well after the drive's input.
    public override bool Settled(Game game)
    {
        return Done && (Stopped || game == null || game.roundResults > 0);
    }

    void Next(Stage next)
    {
        stage = next;
        StartStage();
    }

    bool Draw(Game game, Player soldier)
    {
        if (!Drawn(soldier, soldier.c4, DrawSeconds))
            return false;
        place = NearestPlace(game, soldier.transform.position);
        if (place == null)
            return Stop("the map has no bomb place");
        Next(Stage.Walk);
        return false;
    }

    static GameObject NearestPlace(Game game, Vector3 from)
    {
        GameObject nearest = null;
        foreach (GameObject candidate in game.bombPlaces)
            if (candidate != null &&
                (nearest == null || Vector3.Distance(candidate.transform.position, from) < Vector3.Distance(nearest.transform.position, from)))
                nearest = candidate;
        return nearest;
    }

    bool Walk(Player soldier)
    {
        Vector3 to = place.transform.position - soldier.transform.position;
        to.y = 0;
        if (to.magnitude > ArriveWithin)
        {
            Aim(soldier, place.transform.position + Vector3.up * soldier.cam.transform.localPosition.y);
            input.Press(KeyCode.W);
            return false;
        }
        input.Release(KeyCode.W);
        if (soldier.vel.magnitude < StillBelow)
            Next(Stage.Plant);
        return false;
    }
}
