using System.Collections;
using Brindle.Client.Parley;
using VektuEngine;

// The server's answers to the peer's operations: they drive the master and game server switch,
// enter the room and tell the scripts about failures, then go to the external listener.
public partial class NetworkingPeer
{
    public virtual void OnOperationResponse(OperationResponse operationResponse)
    {
        if (State == global::PeerState.Disconnecting)
        {
            DebugLine(DebugLevel.Info, "Dropped the response to operation " + operationResponse.OperationCode +
                                           " while disconnecting.");
            return;
        }
        if (operationResponse.ReturnCode == 0)
            DebugLine(DebugLevel.Info, operationResponse.ToString());
        else
            DebugLine(DebugLevel.Warning, operationResponse.ToStringFull());
        HandleResponse(operationResponse);
        externalListener.OnOperationResponse(operationResponse);
    }

    void HandleResponse(OperationResponse response)
    {
        switch (response.OperationCode)
        {
            case OperationCode.Authenticate:
                Authenticated(response);
                break;
            case OperationCode.CreateGame:
                if (State == global::PeerState.Joining)
                    GameEnteredOnGameServer(response);
                else
                    GameCreatedOnMaster(response);
                break;
            case OperationCode.JoinGame:
                if (State == global::PeerState.Joining)
                    GameEnteredOnGameServer(response);
                else
                    GameJoinedOnMaster(response);
                break;
            case OperationCode.JoinRandomGame:
                RandomGameJoinedOnMaster(response);
                break;
            case OperationCode.JoinLobby:
                State = global::PeerState.InLobby;
                SendMonoMessage(ParleyNetworkingMessage.OnJoinedLobby);
                break;
            case OperationCode.LeaveLobby:
                State = global::PeerState.Authenticated;
                SendMonoMessage(ParleyNetworkingMessage.OnLeftLobby);
                break;
            case OperationCode.Leave:
                DisconnectFromGameServer();
                break;
            case OperationCode.GetProperties:
                ReadOutResponseProperties(response, "Get-properties response");
                break;
            case OperationCode.SetProperties:
            case OperationCode.RaiseEvent:
                break;
            default:
                DebugLine(DebugLevel.Error, "Unexpected response: " + response.ToStringFull());
                break;
        }
    }

    void Authenticated(OperationResponse response)
    {
        if (response.ReturnCode != 0)
        {
            DebugLine(DebugLevel.Error, "Authentication failed: " + response.ToStringFull());
            Disconnect();
            State = global::PeerState.Disconnecting;
            return;
        }
        if (State == global::PeerState.ConnectedToMaster || State == global::PeerState.ReconnectedToMaster)
            AuthenticatedOnMaster(response);
        else if (State == global::PeerState.ConnectedToGameServer)
            AuthenticatedOnGameServer();
    }

    // A position in the queue waits for the queue event that ends it.
    void AuthenticatedOnMaster(OperationResponse response)
    {
        int position;
        if (TryReadOptional(response[ParameterCode.Position], "Authentication response", ParameterCode.Position,
                            out position))
        {
            mQueuePosition = position;
            if (position > 0)
            {
                State = State == global::PeerState.ReconnectedToMaster ? global::PeerState.QueuedAgain
                                                                       : global::PeerState.QueuedOnMaster;
                return;
            }
        }
        OpJoinLobby();
        State = global::PeerState.Authenticated;
    }

    void AuthenticatedOnGameServer()
    {
        State = global::PeerState.Joining;
        Room room = mRoomToGetInto ?? new Room(null, null);
        if (lastJoinType == 1 || lastJoinType == 2)
            OpJoin(room.name);
        else if (lastJoinType == 0)
            OpCreateGame(room.name, room.visible, room.open, room.maxPlayers, room.customProperties);
    }

    void GameCreatedOnMaster(OperationResponse response)
    {
        const string source = "Create response";
        string address;
        if (response.ReturnCode != 0 ||
            !TryReadRequired(response[ParameterCode.Address], source, ParameterCode.Address, out address))
        {
            DebugLine(DebugLevel.Error, "Creating the room failed: " + response.ToStringFull());
            SendMonoMessage(ParleyNetworkingMessage.OnParleyCreateRoomFailed);
            return;
        }
        string serverName = ReadOptional<string>(response[ParameterCode.GameId], source, ParameterCode.GameId);
        if (!string.IsNullOrEmpty(serverName) && mRoomToGetInto != null)
            mRoomToGetInto.name = serverName;
        GoToGameServer(address, 0);
    }

    void GameJoinedOnMaster(OperationResponse response)
    {
        string address;
        if (response.ReturnCode != 0 ||
            !TryReadRequired(response[ParameterCode.Address], "Join response", ParameterCode.Address, out address))
        {
            SendMonoMessage(ParleyNetworkingMessage.OnParleyJoinRoomFailed);
            DebugLine(DebugLevel.Error, "Joining the room failed in state " + State + ": " + response.ToStringFull());
            return;
        }
        GoToGameServer(address, 1);
    }

    // The server names the room it found.
    void RandomGameJoinedOnMaster(OperationResponse response)
    {
        const string source = "Random join response";
        string address;
        string roomName;
        if (response.ReturnCode != 0 ||
            !TryReadRequired(response[ParameterCode.GameId], source, ParameterCode.GameId, out roomName) ||
            !TryReadRequired(response[ParameterCode.Address], source, ParameterCode.Address, out address))
        {
            SendMonoMessage(ParleyNetworkingMessage.OnParleyRandomJoinFailed);
            DebugLine(DebugLevel.Error, "Joining a random room failed: " + response.ToStringFull());
            return;
        }
        if (mRoomToGetInto == null)
            mRoomToGetInto = new Room(roomName, null);
        mRoomToGetInto.name = roomName;
        GoToGameServer(address, 2);
    }

    void GoToGameServer(string address, int joinType)
    {
        mGameserver = address;
        DisconnectFromMaster();
        lastJoinType = joinType;
    }

    // The local player's number comes first, so that the joiner's own entry among the players'
    // properties is the local player and not a second, remote one.
    public void GameEnteredOnGameServer(OperationResponse operationResponse)
    {
        int actorNumber;
        if (operationResponse.ReturnCode != 0 || mRoomToGetInto == null ||
            !TryReadRequired(operationResponse[ParameterCode.ActorNr], "Game server's join response",
                             ParameterCode.ActorNr, out actorNumber))
        {
            EnteringFailed(operationResponse);
            return;
        }
        State = global::PeerState.Joined;
        mRoomToGetInto.IsLocalClientInside = true;
        ChangeLocalID(actorNumber);
        ReadOutResponseProperties(operationResponse, "Game server's join response");
        CheckMasterClient();
        if (nameUpdatePending)
            SendPlayerName();
        if (operationResponse.OperationCode == OperationCode.CreateGame)
            SendMonoMessage(ParleyNetworkingMessage.OnCreatedRoom);
    }

    void EnteringFailed(OperationResponse response)
    {
        DebugLine(DebugLevel.Error, "Entering the room on the game server failed: " + response.ToStringFull());
        if (response.OperationCode == OperationCode.CreateGame)
            SendMonoMessage(ParleyNetworkingMessage.OnParleyCreateRoomFailed);
        else
        {
            if (response.ReturnCode == ErrorCode.GameDoesNotExist)
                Debug.Log("The room to join does not exist (any longer) on the game server.");
            SendMonoMessage(ParleyNetworkingMessage.OnParleyJoinRoomFailed);
        }
        DisconnectFromGameServer();
    }

    void ReadOutResponseProperties(OperationResponse response, string source)
    {
        var gameProperties = ReadOptional<Hashtable>(response[ParameterCode.GameProperties], source,
                                                     ParameterCode.GameProperties);
        var actorProperties = ReadOptional<Hashtable>(response[ParameterCode.ActorProperties], source,
                                                      ParameterCode.ActorProperties);
        readoutStandardProperties(gameProperties, actorProperties, 0);
    }
}
