using System.Collections;
using System.Collections.Generic;

namespace Brindle.Client.Parley.Lite
{
    // The room operations of the server's room application. Each builds its parameter table, in
    // the order the server reads it, and queues it through OpCustom; the answers come as
    // responses and events through the listener. The short overloads go through the overridable
    // long ones.
    public class LitePeer : ParleyPeer
    {
        static class OperationCode
        {
            public const byte Join = 255;
            public const byte Leave = 254;
            public const byte RaiseEvent = 253;
            public const byte SetProperties = 252;
            public const byte GetProperties = 251;
        }

        static class ParameterCode
        {
            public const byte RoomName = 255;
            public const byte ActorNumber = 254;
            public const byte ActorList = 252;
            public const byte Properties = 251;
            public const byte Broadcast = 250;
            public const byte PlayerProperties = 249;
            public const byte RoomProperties = 248;
            public const byte Cache = 247;
            public const byte ReceiverGroup = 246;
            public const byte Data = 245;
            public const byte EventCode = 244;
        }

        // The property kinds a get-properties operation asks for.
        const byte RoomPropertyKind = 1;
        const byte PlayerPropertyKind = 2;
        const byte AllPropertyKinds = 3;

        public LitePeer(IParleyPeerListener listener) : base(listener)
        {
        }

        public LitePeer(IParleyPeerListener listener, ConnectionProtocol protocolType) : base(listener, protocolType)
        {
        }

        public LitePeer(IParleyPeerListener listener, bool useTcp) : base(listener, useTcp)
        {
        }

        internal LitePeer(PeerBase transport) : base(transport)
        {
        }

        public virtual bool OpRaiseEvent(byte eventCode, Hashtable evData, bool sendReliable)
        {
            return OpRaiseEvent(eventCode, evData, sendReliable, 0);
        }

        public virtual bool OpRaiseEvent(byte eventCode, Hashtable evData, bool sendReliable, byte channelId)
        {
            return OpCustom(OperationCode.RaiseEvent, EventParameters(eventCode, evData), sendReliable, channelId);
        }

        public virtual bool OpRaiseEvent(byte eventCode, Hashtable evData, bool sendReliable, byte channelId,
                                         int[] targetActors)
        {
            Dictionary<byte, object> parameters = EventParameters(eventCode, evData);
            if (targetActors != null)
                parameters[ParameterCode.ActorList] = targetActors;
            return OpCustom(OperationCode.RaiseEvent, parameters, sendReliable, channelId);
        }

        // Sent encrypted: it fails before EstablishEncryption has finished.
        public virtual bool OpRaiseEvent(byte eventCode, Hashtable evData, bool sendReliable, byte channelId,
                                         EventCaching cache, ReceiverGroup receivers)
        {
            Dictionary<byte, object> parameters = EventParameters(eventCode, evData);
            if (cache != EventCaching.LeaveCache)
                parameters[ParameterCode.Cache] = (byte)cache;
            if (receivers != ReceiverGroup.OtherPlayers)
                parameters[ParameterCode.ReceiverGroup] = (byte)receivers;
            return OpCustom(OperationCode.RaiseEvent, parameters, sendReliable, channelId, true);
        }

        public virtual bool OpSetPropertiesOfActor(int actorNr, Hashtable properties, bool broadcast, byte channelId)
        {
            var parameters = new Dictionary<byte, object>
            {
                {ParameterCode.Properties, properties},
                {ParameterCode.ActorNumber, actorNr},
            };
            AddBroadcast(parameters, broadcast);
            return OpCustom(OperationCode.SetProperties, parameters, true, channelId);
        }

        public virtual bool OpSetPropertiesOfGame(Hashtable properties, bool broadcast, byte channelId)
        {
            var parameters = new Dictionary<byte, object> {{ParameterCode.Properties, properties}};
            AddBroadcast(parameters, broadcast);
            return OpCustom(OperationCode.SetProperties, parameters, true, channelId);
        }

        public virtual bool OpGetProperties(byte channelId)
        {
            return OpCustom(OperationCode.GetProperties, PropertyKind(AllPropertyKinds), true, channelId);
        }

        public virtual bool OpGetPropertiesOfActor(int[] actorNrList, string[] properties, byte channelId)
        {
            return GetPropertiesOfActor(actorNrList, properties, channelId);
        }

        public virtual bool OpGetPropertiesOfActor(int[] actorNrList, byte[] properties, byte channelId)
        {
            return GetPropertiesOfActor(actorNrList, properties, channelId);
        }

        public virtual bool OpGetPropertiesOfGame(string[] properties, byte channelId)
        {
            return GetPropertiesOfGame(properties, channelId);
        }

        public virtual bool OpGetPropertiesOfGame(byte[] properties, byte channelId)
        {
            return GetPropertiesOfGame(properties, channelId);
        }

        public virtual bool OpJoin(string gameName)
        {
            return OpJoin(gameName, null, null, false);
        }

        public virtual bool OpJoin(string gameName, Hashtable gameProperties, Hashtable actorProperties, bool broadcastActorProperties)
        {
            TraceOperation("OpJoin(" + gameName + ")");
            var parameters = new Dictionary<byte, object> {{ParameterCode.RoomName, gameName}};
            if (actorProperties != null)
                parameters[ParameterCode.PlayerProperties] = actorProperties;
            if (gameProperties != null)
                parameters[ParameterCode.RoomProperties] = gameProperties;
            AddBroadcast(parameters, broadcastActorProperties);
            return OpCustom(OperationCode.Join, parameters, true, 0);
        }

        // Sends no parameter table at all.
        public virtual bool OpLeave()
        {
            TraceOperation("OpLeave()");
            return OpCustom(OperationCode.Leave, null, true, 0);
        }

        static Dictionary<byte, object> EventParameters(byte eventCode, Hashtable evData)
        {
            return new Dictionary<byte, object> {{ParameterCode.Data, evData}, {ParameterCode.EventCode, eventCode}};
        }

        static void AddBroadcast(Dictionary<byte, object> parameters, bool broadcast)
        {
            if (broadcast)
                parameters[ParameterCode.Broadcast] = true;
        }

        static Dictionary<byte, object> PropertyKind(byte kind)
        {
            return new Dictionary<byte, object> {{ParameterCode.Properties, kind}};
        }

        bool GetPropertiesOfActor(int[] actorNrList, object keys, byte channelId)
        {
            Dictionary<byte, object> parameters = PropertyKind(PlayerPropertyKind);
            if (keys != null)
                parameters[ParameterCode.PlayerProperties] = keys;
            if (actorNrList != null)
                parameters[ParameterCode.ActorList] = actorNrList;
            return OpCustom(OperationCode.GetProperties, parameters, true, channelId);
        }

        bool GetPropertiesOfGame(object keys, byte channelId)
        {
            Dictionary<byte, object> parameters = PropertyKind(RoomPropertyKind);
            if (keys != null)
                parameters[ParameterCode.RoomProperties] = keys;
            return OpCustom(OperationCode.GetProperties, parameters, true, channelId);
        }

        void TraceOperation(string operation)
        {
            if (DebugOut == DebugLevel.All)
                Listener.DebugReturn(DebugLevel.All, operation);
        }
    }
}
