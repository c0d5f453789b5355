// The messages the networking layer sends to the scripts, by method name.
public enum ParleyNetworkingMessage
{
    OnConnectedToParley = 0,
    OnLeftRoom = 1,
    OnMasterClientSwitched = 2,
    OnParleyCreateRoomFailed = 3,
    OnParleyJoinRoomFailed = 4,
    OnCreatedRoom = 5,
    OnJoinedLobby = 6,
    OnLeftLobby = 7,
    OnDisconnectedFromParley = 8,
    OnFailedToConnectToParley = 9,
    OnReceivedRoomList = 10,
    OnReceivedRoomListUpdate = 11,
    OnJoinedRoom = 12,
    OnParleyPlayerConnected = 13,
    OnParleyPlayerDisconnected = 14,
    OnParleyRandomJoinFailed = 15,
}
