using System;
using System.Threading;
using Brindle.Client.Parley;
using VektuEngine;

// The facade's place in the frame: every frame it dispatches what the transport received, runs
// the view updates at the serialization rate and flushes at the send rate; while the scripts pause
// the message queue a thread of its own keeps acknowledging. It is also the peer's external
// listener, turning debug output into log lines.
public class ParleyHandler : Parley.MonoBehaviour, IParleyPeerListener
{
    const int AcknowledgementPauseMilliseconds = 200;

    internal static ParleyHandler instance;
    // The one acknowledgement thread; a pause while it still runs starts no second one.
    static Thread acknowledger;
    static readonly object acknowledgerLock = new object();
    // The millisecond counter; tests set their own.
    internal static Func<int> tickCount = () => Environment.TickCount;

    public int sendIntervalMs;
    public int serializeIntervalMs;
    internal int nextSendTick = tickCount();
    internal int nextSerializeTick = tickCount();

    internal void Awake()
    {
        if (instance != null && instance != this && instance.gameObject != null)
        {
            Debug.LogError("A second ParleyHandler destroys itself: the first one drives the network.");
            Destroy(gameObject);
            return;
        }
        DontDestroyOnLoad(gameObject);
        instance = this;
        sendIntervalMs = 1000 / ParleyNetwork.sendRate;
        serializeIntervalMs = 1000 / ParleyNetwork.sendRateOnSerialize;
    }

    internal void Update()
    {
        NetworkingPeer peer = ParleyNetwork.networkingPeer;
        if (peer == null)
        {
            Debug.LogError("ParleyHandler has no peer to drive.");
            return;
        }
        PeerState state = ParleyNetwork.connectionStateDetailed;
        if (state == PeerState.Idle || state == PeerState.NoPeer || !ParleyNetwork.isMessageQueueRunning)
            return;
        while (ParleyNetwork.isMessageQueueRunning && peer.DispatchIncomingCommands())
        {
        }
        if (!ParleyNetwork.isMessageQueueRunning)
            return;
        // The clock is read again only after work: an idle frame reads it once.
        int now = tickCount();
        if (now - nextSerializeTick > 0)
        {
            peer.RunViewUpdate();
            now = tickCount();
            nextSerializeTick = now + serializeIntervalMs;
        }
        if (now - nextSendTick > 0)
        {
            peer.SendOutgoingCommands();
            nextSendTick = tickCount() + sendIntervalMs;
        }
    }

    internal void OnLevelWasLoaded(int level)
    {
        ParleyNetwork.networkingPeer.NewSceneLoaded();
    }

    internal void OnApplicationQuit()
    {
        ParleyNetwork.Disconnect();
    }

    // A thread for this pause, unless the last pause's thread has not ended yet: it goes on
    // acknowledging for this pause too. A thread ends only under the lock, after seeing the queue
    // running, so a pause never finds a thread that is about to end.
    public static void StartThread()
    {
        lock (acknowledgerLock)
        {
            if (acknowledger != null)
                return;
            acknowledger = new Thread(MyThread) {IsBackground = true, Name = "Parley acknowledgements"};
            acknowledger.Start();
        }
    }

    // Ends once the queue runs again or the peer is gone.
    static void MyThread()
    {
        while (true)
        {
            lock (acknowledgerLock)
            {
                if (!IsOnlyAcknowledging())
                {
                    acknowledger = null;
                    return;
                }
            }
            while (IsOnlyAcknowledging() && ParleyNetwork.networkingPeer.SendOutgoingCommands())
            {
            }
            Thread.Sleep(AcknowledgementPauseMilliseconds);
        }
    }

    static bool IsOnlyAcknowledging()
    {
        NetworkingPeer peer = ParleyNetwork.networkingPeer;
        return peer != null && peer.IsSendingOnlyAcks;
    }

    // The thread that acknowledges while the queue is paused, or null.
    internal static Thread Acknowledger
    {
        get
        {
            lock (acknowledgerLock)
                return acknowledger;
        }
    }

    public void DebugReturn(DebugLevel level, string message)
    {
        switch (level)
        {
            case DebugLevel.Error:
                Debug.LogError(message);
                break;
            case DebugLevel.Warning:
                Debug.LogWarning(message);
                break;
            case DebugLevel.Info:
                if (ParleyNetwork.logVerbosity >= 1)
                    Debug.Log(message);
                break;
            case DebugLevel.All:
                if (ParleyNetwork.logVerbosity == 2)
                    Debug.Log(message);
                break;
        }
    }

    // The peer has handled these already.
    public void OnOperationResponse(OperationResponse operationResponse)
    {
    }

    public void OnStatusChanged(StatusCode statusCode)
    {
    }

    public void OnEvent(EventData parleyEvent)
    {
    }
}
