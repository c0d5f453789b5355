using System.Collections;
using System.Collections.Generic;
using Brindle.Client.Parley;
using VektuEngine;

namespace ParleyViewUpdateBench
{
    // 32 transform views streaming unreliably in a room of two, and the two ways of making their
    // updates (ViewUpdateScriptBench.cpp). The views are scene views of the benchmark's own peer,
    // whose local player is the master client, so the facade stays untouched. Each way ends with
    // the raise-event requests serialized as the transport queues them.
    public static class ViewUpdateBench
    {
        const int ViewCount = 32;
        static BenchPeer peer;
        static readonly List<Transform> transforms = new List<Transform>();

        public static void MakeScene()
        {
            peer = new BenchPeer();
            peer.ChangeLocalID(1);
            peer.AddNewPlayer(2, new ParleyPlayer(false, 2, "other"));
            peer.masterClient = peer.mLocalActor;
            for (int i = 1; i <= ViewCount; ++i)
            {
                var holder = new GameObject("view " + i);
                holder.transform.localPosition = new Vector3(i, 0, 0);
                var view = holder.AddComponent<ParleyView>();
                view.sceneID = i;
                view.observedComponent = holder.transform;
                view.syncMode = ViewSyncMode.Unreliable;
                view.transformSyncOption = TransformSyncOption.PositionAndRotation;
                peer.parleyViews[i] = view;
                transforms.Add(holder.transform);
            }
        }

        public static int Requests
        {
            get { return peer.requests; }
        }

        public static int RequestBytes
        {
            get { return peer.requestBytes; }
        }

        public static void RunViewUpdate()
        {
            peer.RunViewUpdate();
        }

        // The records the peer writes, built by hand: header, transform table, raise-event request.
        public static void Hashtables()
        {
            for (int i = 0; i < transforms.Count; ++i)
            {
                Transform transform = transforms[i];
                var header = new Hashtable();
                header[(byte)0] = i + 1;
                header[(byte)2] = peer.ServerTimeInMilliSeconds;
                var payload = new Hashtable();
                payload[(byte)0] = transform.localPosition;
                payload[(byte)1] = transform.localRotation;
                var record = new Hashtable();
                record[(byte)0] = header;
                record[(byte)1] = payload;
                var parameters = new Dictionary<byte, object>();
                parameters[245] = record;
                parameters[244] = (byte)201;
                peer.Queue(253, parameters);
            }
        }
    }

    // A peer in a room whose transport serializes each request and keeps only its size.
    sealed class BenchPeer : NetworkingPeer
    {
        internal int requests;
        internal int requestBytes;

        public BenchPeer() : base(new SilentListener(), "bench", "1.0", ConnectionProtocol.Udp)
        {
        }

        internal override bool TransportConnected
        {
            get { return true; }
        }

        public override bool OpCustom(byte customOpCode, Dictionary<byte, object> customOpParameters, bool sendReliable,
                                      byte channelId)
        {
            Queue(customOpCode, customOpParameters);
            return true;
        }

        internal void Queue(byte code, Dictionary<byte, object> parameters)
        {
            ++requests;
            requestBytes += Protocol.SerializeOperationRequest(parameters, code).Length;
        }
    }

    sealed class SilentListener : IParleyPeerListener
    {
        public void DebugReturn(DebugLevel level, string message)
        {
        }

        public void OnOperationResponse(OperationResponse operationResponse)
        {
        }

        public void OnStatusChanged(StatusCode statusCode)
        {
        }

        public void OnEvent(EventData eventData)
        {
        }
    }
}
