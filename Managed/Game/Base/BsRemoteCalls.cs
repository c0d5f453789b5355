using System;
using VektuEngine;

// Remote calls of the method of that name on this object's copies. The delegate forms send the
// simple name of the delegate's method with exactly their arguments, boxed in order. On the
// engine back end only CallRPC counts towards the sent-call statistics; Parley counts every call.
public partial class Bs
{
    public void CallRPC(string name, object[] args)
    {
        if (vektu)
        {
            ++ParleyView.sentRpcCount;
            cachedNetworkView.RPC(name, RPCMode.AllPeers, args);
        }
        else
            cachedParleyView.RPC(name, ParleyTargets.All, args);
    }

    public void CallRPCBuffered(string name, object[] args)
    {
        if (vektu)
            cachedNetworkView.RPC(name, RPCMode.AllPeersBuffered, args);
        else
            cachedParleyView.RPC(name, ParleyTargets.AllBuffered, args);
    }

    // To the player this object last saw join.
    public void CallRPCTo(string name, object[] args)
    {
        if (vektu)
            cachedNetworkView.RPC(name, lastNetworkPlayer, args);
        else
            cachedParleyView.RPC(name, lastParleyPlayer, args);
    }

    // A player of the other back end's kind is refused with an error and nothing is sent.
    public void CallRPCTo2(string name, object player, object[] args)
    {
        if (vektu)
        {
            if (player is NetworkPlayer)
                cachedNetworkView.RPC(name, (NetworkPlayer)player, args);
            else
                Debug.LogError("CallRPCTo2 " + name + ": " + DescribePlayer(player) + " is no engine player.");
        }
        else if (player == null || player is ParleyPlayer)
            cachedParleyView.RPC(name, (ParleyPlayer)player, args);
        else
            Debug.LogError("CallRPCTo2 " + name + ": " + DescribePlayer(player) + " is no Parley player.");
    }

    static string DescribePlayer(object player)
    {
        return player == null ? "no player" : "a " + player.GetType().Name;
    }

    public void CallRPC(Action method)
    {
        CallRPC(method.Method.Name, new object[0]);
    }

    public void CallRPC<T>(Action<T> method, T a)
    {
        CallRPC(method.Method.Name, new object[] {a});
    }

    public void CallRPC<T, T2>(Action<T, T2> method, T a, T2 b)
    {
        CallRPC(method.Method.Name, new object[] {a, b});
    }

    public void CallRPC<T, T2, T3>(Action<T, T2, T3> method, T a, T2 b, T3 c)
    {
        CallRPC(method.Method.Name, new object[] {a, b, c});
    }

    public void CallRPC<T, T2, T3, T4>(Action<T, T2, T3, T4> method, T a, T2 b, T3 c, T4 d)
    {
        CallRPC(method.Method.Name, new object[] {a, b, c, d});
    }

    public void CallRPC<T, T2, T3, T4, T5>(Action<T, T2, T3, T4, T5> method, T a, T2 b, T3 c, T4 d, T5 e)
    {
        CallRPC(method.Method.Name, new object[] {a, b, c, d, e});
    }

    public void CallRPC<T, T2, T3, T4, T5, T6>(Action<T, T2, T3, T4, T5, T6> method, T a, T2 b, T3 c, T4 d, T5 e,
                                               T6 f)
    {
        CallRPC(method.Method.Name, new object[] {a, b, c, d, e, f});
    }

    public void CallRPCTo(Action method)
    {
        CallRPCTo(method.Method.Name, new object[0]);
    }

    public void CallRPCTo<T>(Action<T> method, T a)
    {
        CallRPCTo(method.Method.Name, new object[] {a});
    }

    public void CallRPCTo<T, T2>(Action<T, T2> method, T a, T2 b)
    {
        CallRPCTo(method.Method.Name, new object[] {a, b});
    }

    public void CallRPCTo<T, T2, T3>(Action<T, T2, T3> method, T a, T2 b, T3 c)
    {
        CallRPCTo(method.Method.Name, new object[] {a, b, c});
    }

    public void CallRPCTo<T, T2, T3, T4>(Action<T, T2, T3, T4> method, T a, T2 b, T3 c, T4 d)
    {
        CallRPCTo(method.Method.Name, new object[] {a, b, c, d});
    }

    public void CallRPCTo<T, T2, T3, T4, T5>(Action<T, T2, T3, T4, T5> method, T a, T2 b, T3 c, T4 d, T5 e)
    {
        CallRPCTo(method.Method.Name, new object[] {a, b, c, d, e});
    }

    public void CallRPCTo<T, T2, T3, T4, T5, T6>(Action<T, T2, T3, T4, T5, T6> method, T a, T2 b, T3 c, T4 d,
                                                 T5 e, T6 f)
    {
        CallRPCTo(method.Method.Name, new object[] {a, b, c, d, e, f});
    }
}
