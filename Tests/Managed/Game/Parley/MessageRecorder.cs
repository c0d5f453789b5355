using System.Collections.Generic;
using VektuEngine;

namespace GameParleyTests
{
    // A script that records every networking message it receives, as "Name" or "Name(argument)",
    // in one list for all recorders.
    public class MessageRecorder : MonoBehaviour
    {
        public static readonly List<string> Received = new List<string>();
        public static readonly List<object> Arguments = new List<object>();
        static GameObject holder;

        // One recorder in the scene, the list emptied.
        public static void Listen()
        {
            VektuTests.GameParley.GameProbe.RegisterRuntimeScript(typeof(MessageRecorder));
            if (holder == null)
                holder = new GameObject("message recorder");
            if (holder.GetComponent<MessageRecorder>() == null)
                holder.AddComponent<MessageRecorder>();
            Received.Clear();
            Arguments.Clear();
        }

        public static void StopListening()
        {
            if (holder != null)
                Object.DestroyImmediate(holder);
            holder = null;
            Received.Clear();
            Arguments.Clear();
        }

        public static string Names
        {
            get { return string.Join(" ", Received.ToArray()); }
        }

        void Record(string name)
        {
            Received.Add(name);
        }

        void Record(string name, object argument)
        {
            Received.Add(name + "(" + argument + ")");
            Arguments.Add(argument);
        }

        void RecordPlayer(string name, ParleyPlayer player)
        {
            Received.Add(name + "(" + player.ID + ")");
            Arguments.Add(player);
        }

        void OnConnectedToParley() { Record("OnConnectedToParley"); }
        void OnLeftRoom() { Record("OnLeftRoom"); }
        void OnMasterClientSwitched(ParleyPlayer player) { RecordPlayer("OnMasterClientSwitched", player); }
        void OnParleyCreateRoomFailed() { Record("OnParleyCreateRoomFailed"); }
        void OnParleyJoinRoomFailed() { Record("OnParleyJoinRoomFailed"); }
        void OnCreatedRoom() { Record("OnCreatedRoom"); }
        void OnJoinedLobby() { Record("OnJoinedLobby"); }
        void OnLeftLobby() { Record("OnLeftLobby"); }
        void OnDisconnectedFromParley() { Record("OnDisconnectedFromParley"); }
        void OnFailedToConnectToParley(object status) { Record("OnFailedToConnectToParley", status); }
        void OnReceivedRoomList() { Record("OnReceivedRoomList"); }
        void OnReceivedRoomListUpdate() { Record("OnReceivedRoomListUpdate"); }
        void OnJoinedRoom() { Record("OnJoinedRoom"); }
        void OnParleyPlayerConnected(ParleyPlayer player) { RecordPlayer("OnParleyPlayerConnected", player); }
        void OnParleyPlayerDisconnected(ParleyPlayer player) { RecordPlayer("OnParleyPlayerDisconnected", player); }
        void OnParleyRandomJoinFailed() { Record("OnParleyRandomJoinFailed"); }
    }
}
