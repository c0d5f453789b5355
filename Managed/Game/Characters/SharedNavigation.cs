using System.Collections.Generic;
using VektuEngine;

// The bot's planning on the navigation mesh, shared by soldiers and zombies: its agent only
// plans (its position and rotation updates are off) while the character walks itself with its
// controller towards the agent's steering target. Crossing an off-mesh link is announced to all,
// so that every device moves the character along the link alike; enemy sight picks the target.
public partial class Shared
{
    public const float PathRequestSeconds = 0.1f;
    public const float PartialPathSeconds = 3;
    public const int NavAreaMask = 1;
    public const int TargetFrames = 15;
    public const float StuckSpeed = 0.5f;
    public const float LinkArrival = 0.2f;
    public const float LinkSpeed = 8;
    public const float LinkFrameCap = 0.04f;
    public const float LinkSlowMin = 0.7f;
    public const float LinkSlowMax = 3;
    public const float TurnAbove = 0.2f;
    public const float CloseEnemy = 3;
    public const float NearEnemy = 5;
    public const float FrontAngle = 90;
    public const float HitAwareSeconds = 3;
    public const int SightMask = 1 << 10;
    const string LinkOnText = ": on an off-mesh link to ";
    const string LinkOffText = ": off the off-mesh link";
    const string LinkDoneText = ": completed the off-mesh link";
    const string NoPathText = ": no path to ";

    // One record for every path request of this character; the agent copies what it is given.
    readonly NavMeshPath plannedPath = new NavMeshPath();
    // The agent was handed a path of this character's own at least once.
    public bool pathPlanned;

    public NavMeshAgent NavMeshAgent
    {
        get
        {
            NavMeshAgent agent = navMeshAgentCache;
            if (!enabled || !gameObject.active || agent == null || !agent.enabled)
                return null;
            return agent;
        }
    }

    public Vector3 NavMeshAgentSteeringTarget
    {
        get
        {
            NavMeshAgent agent = NavMeshAgent;
            return agent == null ? pos : agent.steeringTarget;
        }
    }

    // Setting requests a path, at most one each 0.1 s; a partial path is kept for 3 s.
    public Vector3 navMeshAgentDestination
    {
        get { return navDestination; }
        set
        {
            float now = Time.time;
            if (!(now - lastPathTime > PathRequestSeconds))
                return;
            NavMeshAgent agent = NavMeshAgent;
            if (agent != null && agent.pathStatus == NavPathStatus.Partial && now - lastPathTime <= PartialPathSeconds)
                return;
            lastPathTime = now;
            if (agent != null && NavMesh.CalculatePath(pos, value, NavAreaMask, plannedPath))
                pathPlanned |= agent.SetPath(plannedPath) && plannedPath.status != NavPathStatus.Invalid;
            else if (EnableLogging)
                Debug.LogWarning("Shared " + name + NoPathText + value);
            navDestination = value;
        }
    }

    // A stuck bot is put where its agent is; one that arrived, or whose agent is lost, stands.
    public void CorrectNavPos()
    {
        NavMeshAgent agent = NavMeshAgent;
        if (agent == null)
        {
            move = Vector3.zero;
            return;
        }
        Vector3 next = agent.nextPosition;
        if (float.IsNaN(next.x))
            move = Vector3.zero;
        if (Vector3.Distance(pos, agent.pathEndPosition) < stopDistance)
            move = Vector3.zero;
        if (move != Vector3.zero && controller != null && controller.velocity.magnitude < StuckSpeed)
            pos = new Vector3(next.x, pos.y, next.z);
    }

    // Runs at the first enemy controlled here, along the agent's path.
    public void UpdateFollow()
    {
        UpdateMeshLink();
        if (onLink)
            return;
        move = Vector3.zero;
        if (Time.frameCount % TargetFrames == 0)
            enemy = FirstEnemyHere();
        Vector3 dir = NavMeshAgentSteeringTarget - pos;
        dir.y = 0;
        if (enemy == null)
            return;
        if (NavMesh.CalculatePath(enemy.pos, enemy.pos, NavAreaMask, plannedPath))
            navMeshAgentDestination = isEditor && debugTarget != null ? debugTarget.transform.position : enemy.pos;
        if (dir.magnitude > TurnAbove)
            rot = Quaternion.LookRotation(dir);
        move = InViewFrame(dir);
    }

    Shared FirstEnemyHere()
    {
        foreach (Shared other in enemies)
            if (other.IsMine)
                return other;
        return null;
    }

    // The direction in the view's frame, flattened and normalised, as the movement code expects.
    protected Vector3 InViewFrame(Vector3 dir)
    {
        if (cam == null)
            return ZeroYNorm(dir);
        return ZeroYNorm(Quaternion.Inverse(cam.transform.rotation) * dir);
    }

    // On the bot's own device: announces the start and the end of each off-mesh link its agent
    // crosses, and completes the agent's link once the character reached its end.
    public void UpdateMeshLink()
    {
        NavMeshAgent agent = NavMeshAgent;
        if (agent == null)
            return;
        if (onLink && Vector3.Distance(pos, linkEnd) < LinkArrival)
        {
            pos = agent.currentOffMeshLinkData.endPos;
            agent.CompleteOffMeshLink();
            if (EnableLogging)
                Debug.Log("Shared " + name + LinkDoneText);
        }
        bool agentOnLink = agent.isOnOffMeshLink;
        if (!onLink && agentOnLink)
            CallRPC(nameof(SetNavMeshLinkOn), new object[] {agent.currentOffMeshLinkData.endPos});
        else if (onLink && !agentOnLink)
            CallRPC(nameof(SetNavMeshLinkOff), new object[0]);
    }

    [RPC]
    public virtual void SetNavMeshLinkOn(Vector3 end)
    {
        if (EnableLogging)
            Debug.Log("Shared " + name + LinkOnText + end);
        linkEnd = end;
        onLink = true;
    }

    [RPC]
    public virtual void SetNavMeshLinkOff()
    {
        if (EnableLogging)
            Debug.Log("Shared " + name + LinkOffText);
        onLink = false;
    }

    // Every copy moves along the link at about 8 units a second, slower across for a high climb
    // and slower down for a deep drop; the controller stands still meanwhile, so walls do not
    // stop it.
    public virtual void UpdateNavMeshLink2()
    {
        if (!onLink)
            return;
        Vector3 d = linkEnd - pos;
        pos += LinkStep(d, Time.deltaTime);
    }

    public static Vector3 LinkStep(Vector3 d, float frameTime)
    {
        Vector3 n = d.normalized;
        float s = Mathf.Clamp(Mathf.Abs(d.y), LinkSlowMin, LinkSlowMax);
        if (d.y > 0)
        {
            n.x /= s;
            n.z /= s;
        }
        else
            n.y /= s;
        return n * Mathf.Min(LinkFrameCap, frameTime) * LinkSpeed;
    }

    // The enemy to attack: one controlled here that is very close, the target while it stays
    // seen, else a seen one controlled here, the nearest within 5 units first.
    public virtual Shared UpdateVisibleEnemy()
    {
        Vector3 here = pos;
        foreach (Shared other in enemies)
            if (other.IsMine && Vector3.Distance(other.pos, here) < CloseEnemy)
                return other;
        if (enemy != null && PlayerVisible(enemy.hpos))
            return enemy;
        List<Shared> seen = SeenEnemiesHere();
        foreach (Shared other in seen)
            if (Vector3.Distance(other.pos, here) < NearEnemy)
                return other;
        return seen.Count == 0 ? null : seen.Random();
    }

    List<Shared> SeenEnemiesHere()
    {
        var seen = new List<Shared>();
        Vector3 eye = hpos;
        bool aware = hitTime + HitAwareSeconds >= Time.time;
        Vector3 forward = cam != null ? cam.transform.forward : transform.forward;
        foreach (Shared other in enemies)
        {
            if (!other.IsMine)
                continue;
            Vector3 head = other.hpos;
            if (!PlayerVisible(head))
                continue;
            if (frontViewOnly && !aware && !(Vector3.Angle(forward, head - eye) < FrontAngle))
                continue;
            seen.Add(other);
        }
        return seen;
    }

    // Nothing of the level lies between the head and the point.
    public bool PlayerVisible(Vector3 p)
    {
        Vector3 from = hpos;
        Vector3 line = p - from;
        return !Physics.Raycast(from, line, line.magnitude, SightMask);
    }
}
