using VektuEngine;

// The zombie declares the characters' calls again, as the soldier does: both back ends find a
// view's remote methods and packet writer on the script's own class only, and the engine takes
// the first method of a name, so each engine overload comes before its Parley twin. A head shot
// reaches any character, the zombie too.
public partial class Monster
{
    public override void OnParleySerializeView(ParleyStream stream, ParleyMessageInfo info)
    {
        base.OnParleySerializeView(stream, info);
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
        base.Die();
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

    // After its remote twins: declared first, it would be the engine's target of the name and
    // refused there for its missing mark, so a zombie took no damage on the engine back end.
    public override void SetLife(int damage, object attackerId)
    {
        PlayerView record = ToObject<PlayerView>(attackerId);
        if (record != null && record.pl != null)
            Move((pos - record.pl.pos).normalized * knockback);
        if (IsMine)
            speedFactor = (speedFactor + 1) / 2;
        base.SetLife(damage, attackerId);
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
