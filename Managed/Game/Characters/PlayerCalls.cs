using VektuEngine;

// Both back ends find a view's remote methods and its packet writer on the script's own class
// only, so the soldier declares every call of the characters again and passes it on. The engine
// takes the first method of a name, so each engine overload comes before its Parley twin.
public partial class Player
{
    public override void OnParleySerializeView(ParleyStream stream, ParleyMessageInfo info)
    {
        base.OnParleySerializeView(stream, info);
    }

    public override void SetRendererActive(bool on)
    {
        base.SetRendererActive(on);
    }

    [RPC]
    public override void SetPlayerView(NetworkViewID id)
    {
        base.SetPlayerView(id);
    }

    [RPC]
    public override void SetPlayerView(ParleyViewID id)
    {
        base.SetPlayerView(id);
    }

    [RPC]
    public override void SetClimb(bool on)
    {
        base.SetClimb(on);
    }

    [RPC]
    public override void Die()
    {
        if (!enabled)
            return;
        SetRendererActive(true);
        bool carried = c4 != null && c4.bullets > 0;
        base.Die();
        if (carried)
            HandOnBomb();
    }

    [RPC]
    public override void SetLife2(int value)
    {
        base.SetLife2(value);
    }

    [RPC]
    public override void SetLife(int delta, NetworkViewID attackerID)
    {
        SetLife(delta, (object)attackerID);
    }

    [RPC]
    public override void SetLife(int delta, ParleyViewID attackerID)
    {
        SetLife(delta, (object)attackerID);
    }

    [RPC]
    public override void HeadSHot(NetworkViewID attackerID)
    {
        base.HeadSHot(attackerID);
    }

    [RPC]
    public override void HeadSHot(ParleyViewID attackerID)
    {
        base.HeadSHot(attackerID);
    }

    [RPC]
    public override void SetPlType(int type)
    {
        base.SetPlType(type);
    }

    [RPC]
    public override void SetPingFps(int fps, int ping, int errors)
    {
        base.SetPingFps(fps, ping, errors);
    }

    [RPC]
    public override void SetNavMeshLinkOff()
    {
        base.SetNavMeshLinkOff();
    }

    [RPC]
    public override void SetNavMeshLinkOn(Vector3 end)
    {
        base.SetNavMeshLinkOn(end);
    }
}
