using System.Collections.Generic;
using VektuEngine;

// The soldier bot's brain on the device that controls it: it fills the controls a human would,
// the wished move, the view angles and the fire button, so that movement, animation and the
// other devices' copies run as for a human. A soldier bot roams and fights; a kamikaze runs at
// its enemy and explodes.
public partial class Player
{
    public const float HeadAimBelow = 5;
    public const float WalkLookAbove = 0.1f;
    public const float TurnRate = 10;
    public const float BurstSeconds = 0.5f;
    public const float MaxShootPause = 2;
    public const int PathChoiceMs = 1000;
    public const float ChaseChance = 0.3f;
    public const int KamikazeBlast = -2000;

    // With the brain off, bots stand where they spawned and never fire; the match runner's drives
    // use it.
    public static bool botBrainOn = true;

    public void UpdateBot()
    {
        if (!botBrainOn)
        {
            StandStill();
            return;
        }
        UpdateMeshLink();
        if (onLink)
            return;
        if (_Game != null && _Game.timer.FramesElapsed(TargetFrames))
            enemy = UpdateVisibleEnemy();
        move = Vector3.zero;
        if (isEditor && debugTarget != null)
            navMeshAgentDestination = debugTarget.transform.position;
        NavMeshAgent agent = NavMeshAgent;
        if (agent != null && Vector3.Distance(pos, agent.pathEndPosition) < stopDistance && timer.TimeElapsed(PathChoiceMs))
            UpdatePath();
        Vector3 dir = WalkDirection(agent);
        if (dir.magnitude > WalkLookAbove)
            botLook = Quaternion.LookRotation(dir).eulerAngles;
        if (enemy != null)
            botLook = Quaternion.LookRotation(BotAimPoint(enemy) - cam.transform.position).eulerAngles;
        TurnToBotLook(Time.deltaTime);
        move = InViewFrame(dir);
        CorrectNavPos();
        if (enemy != null)
            UpdateShootBot();
        else
            SetWantFire(false);
        BotDieCheck();
    }

    void StandStill()
    {
        move = Vector3.zero;
        SetWantFire(false);
    }

    // Along the agent's path, flattened; none until the agent has a path of its own, so that a
    // fresh bot or one whose request failed does not walk a stale course.
    Vector3 WalkDirection(NavMeshAgent agent)
    {
        if (agent == null || !pathPlanned)
            return Vector3.zero;
        Vector3 dir = agent.steeringTarget - pos;
        dir.y = 0;
        return dir;
    }

    // The head of a close enemy, the body's centre of one further away.
    public Vector3 BotAimPoint(Shared target)
    {
        return Vector3.Distance(target.pos, pos) < HeadAimBelow ? target.hpos : target.mpos;
    }

    // The view closes the share 10 x the frame time of its remaining angle, at most all of it:
    // a frame of 0.2 s or longer would otherwise swing it past the look by as much or more, and
    // a slow device's bot would never aim at its enemy.
    public void TurnToBotLook(float frameTime)
    {
        Vector3 e = cam.transform.eulerAngles;
        float share = Mathf.Min(frameTime * TurnRate, 1);
        float pitch = Mathf.DeltaAngle(e.x, botLook.x) * share;
        float yaw = Mathf.DeltaAngle(e.y, botLook.y) * share;
        CamRotX += pitch;
        Rotate(yaw);
    }

    // Bursts of 0.5 s with random pauses of up to 2 s; the bot stands while it fires.
    public void UpdateShootBot()
    {
        float now = Time.time;
        if (now > botShootPause)
        {
            if (now > botShootPause + BurstSeconds)
                botShootPause = now + Random.Range(0f, MaxShootPause);
            move = Vector3.zero;
            SetWantFire(true);
        }
        else
            SetWantFire(false);
    }

    // On arrival: a roam point seven times out of ten, else a chase; in survival always the chase
    // while an enemy exists.
    public void UpdatePath()
    {
        NavMeshAgent agent = NavMeshAgent;
        if (onLink && agent != null)
        {
            pos = agent.currentOffMeshLinkData.endPos;
            agent.CompleteOffMeshLink();
        }
        bool anyEnemy = HasEnemy();
        bool survival = _Loader != null && _Loader.survival;
        bool roam = survival ? !anyEnemy : Random.value > ChaseChance || !anyEnemy;
        if (roam && Roam())
            return;
        Chase();
    }

    bool HasEnemy()
    {
        foreach (Shared other in enemies)
            return true;
        return false;
    }

    // False when no roam point was found.
    bool Roam()
    {
        if (_Game == null)
            return false;
        Vector3 p = Vector3.zero;
        GameObject point = _Game.botPoints == null ? null : ((IEnumerable<GameObject>)_Game.botPoints).Random();
        if (point != null)
            p = point.transform.position;
        else
            p = _Game.GetRandomPos();
        if (p == Vector3.zero)
            return false;
        navMeshAgentDestination = p;
        return true;
    }

    void Chase()
    {
        var mine = new List<Shared>();
        foreach (Shared other in enemies)
            if (other.IsMine)
                mine.Add(other);
        if (mine.Count > 0)
            navMeshAgentDestination = mine.Random().pos;
    }

    public void UpdateBot2()
    {
        if (!botBrainOn)
        {
            StandStill();
            return;
        }
        UpdateFollow();
        CorrectNavPos();
        if (enemy != null && Vector3.Distance(enemy.pos, pos) < stopDistance && pv != null)
            RPCSetLife(KamikazeBlast, pv.ViewID);
        BotDieCheck();
    }

    // Local on every device: a kamikaze holds the bomb, a soldier bot that was handed it keeps it
    // but holds its rifle.
    void UpdateBotWeapon()
    {
        if (!bot)
            return;
        bool holdsBomb = gun != null && c4 != null && gun == c4;
        if (holdsBomb && !kamikaze && tRifle != null)
            SelectGun(tRifle.gunIndex);
        else if (!holdsBomb && kamikaze && c4 != null)
            SelectGun(c4.gunIndex);
    }
}
