using VektuEngine;

// The network callbacks: devices of one version meet in one room, and a lost connection goes
// back to the first level.
public partial class Game
{
    // A room of this version already listed is joined; without it the device opens it.
    void OnJoinedLobby()
    {
        foreach (Room listed in ParleyNetwork.GetRoomList())
        {
            if (listed != null && listed.name == RoomName)
            {
                ParleyNetwork.JoinRoom(RoomName);
                return;
            }
        }
        ParleyNetwork.CreateRoom(RoomName, false, true, MaxPlayers);
    }

    void OnParleyCreateGameFailed()
    {
        ParleyNetwork.JoinRoom(RoomName);
    }

    void OnParleyCreateRoomFailed()
    {
        ParleyNetwork.JoinRoom(RoomName);
    }

    void OnDisconnectedFromParley()
    {
        Application.LoadLevel(0);
    }

    void OnDisconnectedFromServer(NetworkDisconnection reason)
    {
        if (_Loader != null && (_Loader.menu == null || !_Loader.menu.enabled))
            _Loader.ShowMessage(GameNames.Texts.Disconnected + reason);
        Application.LoadLevel(0);
    }

    void OnPlayerDisconnected(NetworkPlayer player)
    {
        Network.RemoveRPCs(player);
        Network.DestroyPlayerObjects(player);
    }
}
