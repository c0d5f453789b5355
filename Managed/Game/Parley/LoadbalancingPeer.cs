using System.Collections;
using System.Collections.Generic;
using Brindle.Client.Parley;
using Brindle.Client.Parley.Lite;

// The load-balancing service's requests as operations: an operation code and a table of
// parameters in the order the service reads them, queued by the transport peer. Values keep their
// declared types, which the serializer writes with them.
public class LoadbalancingPeer : ParleyPeer
{
    const string ParameterSeparator = " parameters: ";

    public LoadbalancingPeer(IParleyPeerListener listener, ConnectionProtocol protocolType)
        : base(listener, protocolType)
    {
    }

    public virtual bool OpRaiseEvent(byte eventCode, Hashtable evData, bool sendReliable, byte channelId,
                                     EventCaching cache, ReceiverGroup receivers)
    {
        LogOperation("OpRaiseEvent(" + eventCode + ")");
        var parameters = new Dictionary<byte, object>();
        parameters[ParameterCode.Data] = evData;
        parameters[ParameterCode.Code] = eventCode;
        if (receivers != ReceiverGroup.OtherPlayers)
            parameters[ParameterCode.ReceiverGroup] = (byte)receivers;
        if (cache != EventCaching.LeaveCache)
            parameters[ParameterCode.Cache] = (byte)cache;
        return OpCustom(OperationCode.RaiseEvent, parameters, sendReliable, channelId);
    }

    public virtual bool OpRaiseEvent(byte eventCode, Hashtable evData, bool sendReliable, byte channelId,
                                     int[] targetActors, EventCaching cache)
    {
        LogOperation("OpRaiseEvent(" + eventCode + ")");
        var parameters = new Dictionary<byte, object>();
        parameters[ParameterCode.Data] = evData;
        parameters[ParameterCode.Code] = eventCode;
        if (cache != EventCaching.LeaveCache)
            parameters[ParameterCode.Cache] = (byte)cache;
        if (targetActors != null)
            parameters[ParameterCode.ActorList] = targetActors;
        return OpCustom(OperationCode.RaiseEvent, parameters, sendReliable, channelId);
    }

    public virtual bool OpRaiseEvent(byte eventCode, Hashtable evData, bool sendReliable, byte channelId,
                                     int[] targetActors)
    {
        return OpRaiseEvent(eventCode, evData, sendReliable, channelId, targetActors, EventCaching.LeaveCache);
    }

    public virtual bool OpRaiseEvent(byte eventCode, Hashtable evData, bool sendReliable, byte channelId)
    {
        return OpRaiseEvent(eventCode, evData, sendReliable, channelId, EventCaching.LeaveCache,
                            ReceiverGroup.OtherPlayers);
    }

    // The expected room properties only when there are any.
    public virtual bool OpJoinRandom(Hashtable expectedCustomRoomProperties)
    {
        LogOperation("OpJoinRandom()");
        var parameters = new Dictionary<byte, object>();
        if (expectedCustomRoomProperties != null && expectedCustomRoomProperties.Count > 0)
            parameters[ParameterCode.Properties] = expectedCustomRoomProperties;
        LogParameters(OperationCode.JoinRandomGame, parameters);
        return OpCustom(OperationCode.JoinRandomGame, parameters, true);
    }

    // A room needs a name to be joined by.
    public virtual bool OpJoin(string roomName, Hashtable playerProperties)
    {
        LogOperation("OpJoin(" + roomName + ")");
        if (string.IsNullOrEmpty(roomName))
        {
            Listener.DebugReturn(DebugLevel.Error, "OpJoin needs a room name.");
            return false;
        }
        var parameters = new Dictionary<byte, object>();
        parameters[ParameterCode.GameId] = roomName;
        parameters[ParameterCode.ActorProperties] = playerProperties;
        parameters[ParameterCode.Broadcast] = true;
        LogParameters(OperationCode.JoinGame, parameters);
        return OpCustom(OperationCode.JoinGame, parameters, true);
    }

    // The custom room properties cannot override the well-known byte keys: only their string keys
    // are merged, and the player limit is written after them. Without a name the server names the
    // room.
    public virtual bool OpCreateGame(string roomName, bool isVisible, bool isOpen, byte maxPlayers,
                                     Hashtable customGameProperties, Hashtable playerProperties)
    {
        LogOperation("OpCreateGame(" + roomName + ")");
        var gameProperties = new Hashtable();
        gameProperties[GameProperties.IsOpen] = isOpen;
        gameProperties[GameProperties.IsVisible] = isVisible;
        gameProperties.MergeStringKeys(customGameProperties);
        if (maxPlayers > 0)
            gameProperties[GameProperties.MaxPlayers] = maxPlayers;
        var parameters = new Dictionary<byte, object>();
        parameters[ParameterCode.GameProperties] = gameProperties;
        parameters[ParameterCode.ActorProperties] = playerProperties;
        parameters[ParameterCode.Broadcast] = true;
        if (!string.IsNullOrEmpty(roomName))
            parameters[ParameterCode.GameId] = roomName;
        LogParameters(OperationCode.CreateGame, parameters);
        return OpCustom(OperationCode.CreateGame, parameters, true);
    }

    public virtual bool OpJoinLobby()
    {
        LogOperation("OpJoinLobby()");
        return OpCustom(OperationCode.JoinLobby, null, true);
    }

    public virtual bool OpLeaveLobby()
    {
        LogOperation("OpLeaveLobby()");
        return OpCustom(OperationCode.LeaveLobby, null, true);
    }

    // Reliable exactly when the other players are told.
    public bool OpSetPropertiesOfActor(int actorNr, Hashtable properties, bool broadcast, byte channelId)
    {
        LogOperation("OpSetPropertiesOfActor(" + actorNr + ")");
        var parameters = new Dictionary<byte, object>();
        parameters[ParameterCode.Properties] = properties;
        parameters[ParameterCode.ActorNr] = actorNr;
        if (broadcast)
            parameters[ParameterCode.Broadcast] = true;
        return OpCustom(OperationCode.SetProperties, parameters, broadcast, channelId);
    }

    public bool OpSetPropertiesOfGame(Hashtable gameProperties, bool broadcast, byte channelId)
    {
        LogOperation("OpSetPropertiesOfGame()");
        var parameters = new Dictionary<byte, object>();
        parameters[ParameterCode.Properties] = gameProperties;
        if (broadcast)
            parameters[ParameterCode.Broadcast] = true;
        return OpCustom(OperationCode.SetProperties, parameters, broadcast, channelId);
    }

    public bool OpSetCustomPropertiesOfActor(int actorNr, Hashtable actorProperties, bool broadcast, byte channelId)
    {
        return OpSetPropertiesOfActor(actorNr, actorProperties.StripToStringKeys(), broadcast, channelId);
    }

    public bool OpSetCustomPropertiesOfGame(Hashtable gameProperties, bool broadcast, byte channelId)
    {
        return OpSetPropertiesOfGame(gameProperties.StripToStringKeys(), broadcast, channelId);
    }

    public bool OpSetPropertyOfGame(byte propKey, object propValue)
    {
        var properties = new Hashtable();
        properties[propKey] = propValue;
        return OpSetPropertiesOfGame(properties, true, 0);
    }

    public bool OpAuthenticate(string appId, string appVersion)
    {
        LogOperation("OpAuthenticate()");
        var parameters = new Dictionary<byte, object>();
        parameters[ParameterCode.AppVersion] = appVersion;
        parameters[ParameterCode.ApplicationId] = appId;
        return OpCustom(OperationCode.Authenticate, parameters, true, 0, false);
    }

    void LogOperation(string operation)
    {
        if (DebugOut >= DebugLevel.Info)
            Listener.DebugReturn(DebugLevel.Info, operation);
    }

    void LogParameters(byte operationCode, Dictionary<byte, object> parameters)
    {
        Listener.DebugReturn(DebugLevel.Info, operationCode + ParameterSeparator + SupportClass.DictionaryToString(parameters));
    }
}
