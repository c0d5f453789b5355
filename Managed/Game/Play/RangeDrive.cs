using System.Collections.Generic;
using System.Globalization;
using VektuEngine;

// The shooting range: the master adds two soldier bots of team 2 that stand still; once the round
// has started, the first is placed 10 units in front of the local soldier, which aims at it and
// fires its team's rifle until it dies; then the second is placed 5 units in front and killed by
// one grenade. Each kill is logged with what it took; a target that does not die in time ends the
// drive with a line saying so.
public sealed class RangeDrive : SoldierDrive
{
    public const float RifleDistance = 10;
    public const float GrenadeDistance = 5;
    public const float StageLimit = 15;
    // The chest of a standing soldier.
    const float ChestHeight = 1.2f;
    // The grenade is thrown at the ground this far ahead: steeply down, it slides on along the
    // ground and comes to rest near the second target.
    const float ThrowAhead = 0.5f;
    const float RoundSettleSeconds = 1.5f;
    const float DrawSeconds = 0.8f;
    const float PinSeconds = 0.6f;
    const float AimedWithin = 2;
    // Directions tried, from the one towards the map's centre, for a free line to the targets.
    const int Bearings = 12;

    enum Stage { AddBots, AwaitRound, Fire, SelectGrenade, PullPin, AwaitBlast }

    Stage stage = Stage.AddBots;
    Player target;
    string targetName;
    Player second;
    Vector3 direction;
    int lastBullets;
    int lastLife;
    int shots;
    int hits;

    public RangeDrive()
        : base("Range")
    {
    }

    protected override bool Step(Game game, Player soldier)
    {
        // The round starts when the match is ready; each stage after it has its time.
        if (stage > Stage.AwaitRound && StageSeconds > StageLimit)
            return Stop("the " + stage + " stage took over " + StageLimit + " s");
        if (stage > Stage.AwaitRound && soldier == null)
            return Stop("the local soldier is gone");
        switch (stage)
        {
            case Stage.AddBots:
                if (!game.Master)
                    return Stop("only the master places the range's bots");
                // The targets stand still.
                Player.botBrainOn = false;
                game.AddBot((int)PlType.Soldier, 2);
                game.AddBot((int)PlType.Soldier, 2);
                Next(Stage.AwaitRound);
                return false;
            case Stage.AwaitRound:
                return AwaitRound(game, soldier);
            case Stage.Fire:
                return Fire(soldier);
            case Stage.SelectGrenade:
                return SelectGrenade(soldier);
            case Stage.PullPin:
                return PullPin(soldier);
            default:
                return AwaitBlast();
        }
    }

    void Next(Stage next)
    {
        stage = next;
        StartStage();
    }

    static bool Dead(Player bot)
    {
        return bot == null || !bot.enabled || bot.life <= 0;
    }

    bool AwaitRound(Game game, Player soldier)
    {
        List<Player> bots = Bots(game, 2);
        if (!game.gameStarted || Time.time - game.roundStart < RoundSettleSeconds || bots.Count < 2 || soldier == null ||
            !soldier.enabled || soldier.gun == null || soldier.gun != Rifle(soldier))
            return false;
        target = bots[0];
        targetName = Name(target);
        second = bots[1];
        direction = FreeBearing(soldier, TowardsCentre(game, soldier));
        Place(target, soldier, RifleDistance);
        lastBullets = soldier.gun.bullets;
        lastLife = target.life;
        Next(Stage.Fire);
        return false;
    }

    static GunBase Rifle(Player soldier)
    {
        return soldier.pv != null && soldier.pv.team == 1 ? soldier.tRifle : soldier.ctRifle;
    }

    // The first bearing from the given one with nothing in the way of the targets' places.
    static Vector3 FreeBearing(Player soldier, Vector3 start)
    {
        Vector3 chest = soldier.transform.position + Vector3.up * ChestHeight;
        for (int i = 0; i < Bearings; ++i)
        {
            Vector3 bearing = Quaternion.AngleAxis(360f * i / Bearings, Vector3.up) * start;
            if (!Physics.Raycast(chest, bearing, RifleDistance + 1, ~GameNames.Layers.Characters.Mask))
                return bearing;
        }
        return start;
    }

    void Place(Player bot, Player soldier, float distance)
    {
        bot.transform.position = soldier.transform.position + direction * distance;
        bot.transform.rotation = Quaternion.LookRotation(-direction);
    }

    // A target gone between two frames took the hit that killed it.
    bool Fire(Player soldier)
    {
        GunBase rifle = soldier.gun;
        int bullets = rifle == null ? 0 : rifle.bullets;
        if (bullets < lastBullets)
            shots += lastBullets - bullets;
        lastBullets = bullets;
        int life = target == null ? 0 : target.life;
        if (life < lastLife)
            ++hits;
        lastLife = life;
        if (Dead(target))
        {
            HoldFire(false);
            Debug.Log(string.Format(CultureInfo.InvariantCulture, "Range: rifle killed \"{0}\" with {1} shots and {2} hits, magazine {3} of {4}",
                                    targetName, shots, hits, bullets, Player.RifleRounds));
            targetName = Name(second);
            if (second != null)
                Place(second, soldier, GrenadeDistance);
            Next(Stage.SelectGrenade);
            return false;
        }
        HoldFire(Aim(soldier, target.transform.position + Vector3.up * ChestHeight) < AimedWithin);
        return false;
    }

    bool SelectGrenade(Player soldier)
    {
        if (Dead(second))
            return Stop("the grenade's target died before the throw");
        bool aimed = Aim(soldier, ThrowPoint(soldier)) < AimedWithin;
        if (Drawn(soldier, soldier.grenade, DrawSeconds) && aimed)
            Next(Stage.PullPin);
        return false;
    }

    Vector3 ThrowPoint(Player soldier)
    {
        return soldier.transform.position + direction * ThrowAhead;
    }

    bool PullPin(Player soldier)
    {
        Aim(soldier, ThrowPoint(soldier));
        bool holding = StageSeconds < PinSeconds;
        HoldFire(holding);
        if (!holding)
            Next(Stage.AwaitBlast);
        return false;
    }

    bool AwaitBlast()
    {
        if (!Dead(second))
            return false;
        Debug.Log("Range: grenade killed \"" + targetName + "\"");
        return true;
    }
}
