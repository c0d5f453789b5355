using System;
using VektuEngine;

namespace VektuDemo
{
    // The network level's script: with a realtime server named in VEKTU_PARLEY_SERVER
    // ("host:port" of its master role) it connects through the networking layer, logs once the
    // client is in the lobby, creates the room "Demo", logs its actor number there, instantiates
    // the drone prefab across the room and greets it through its view with a remote call to
    // everyone, leaves, logs once back in the lobby, disconnects and logs the state it ends in;
    // without a server it skips.
    // Either way the next level follows, after 15 seconds at the latest.
    public class ParleyDemo : MonoBehaviour
    {
        const string ServerVariable = "VEKTU_PARLEY_SERVER";
        const string RoomName = "Demo";
        const string DronePrefab = "Demo Drone";
        const float GiveUpSeconds = 15;

        enum Step
        {
            Connecting,
            EnteringRoom,
            LeavingRoom,
            Disconnecting,
        }

        string m_Server;
        float m_Started;
        Step m_Step;

        void Start()
        {
            // The engine networking demo holds the level then.
            if (NetDemoSettings.role.Length > 0)
                return;
            m_Server = Environment.GetEnvironmentVariable(ServerVariable);
            if (string.IsNullOrEmpty(m_Server))
            {
                Debug.Log("Parley demo: no server, skipped");
                LoadNextLevel();
                return;
            }
            int colon = m_Server.LastIndexOf(':');
            int port;
            if (colon <= 0 || !int.TryParse(m_Server.Substring(colon + 1), out port))
            {
                Debug.LogError("Parley demo: " + ServerVariable + " is not host:port but '" + m_Server + "'");
                m_Server = null;
                LoadNextLevel();
                return;
            }
            m_Started = Time.time;
            m_Step = Step.Connecting;
            ParleyNetwork.Connect(m_Server.Substring(0, colon), port, "demo");
        }

        void Update()
        {
            if (m_Server == null)
                return;
            PeerState state = ParleyNetwork.connectionStateDetailed;
            if (state == PeerState.Idle)
                Finish("Parley demo: disconnected (" + state + ")");
            else if (Time.time - m_Started > GiveUpSeconds)
            {
                ParleyNetwork.Disconnect();
                Finish("Parley demo: gave up in state " + state);
            }
            else if (state == PeerState.InLobby && m_Step == Step.Connecting)
            {
                Debug.Log("Parley demo: connected to " + m_Server);
                m_Step = Step.EnteringRoom;
                ParleyNetwork.CreateRoom(RoomName);
            }
            else if (state == PeerState.InLobby && m_Step == Step.LeavingRoom)
            {
                Debug.Log("Parley demo: left the room, back in the lobby (" + state + ")");
                m_Step = Step.Disconnecting;
                ParleyNetwork.Disconnect();
            }
        }

        void OnJoinedRoom()
        {
            if (m_Step != Step.EnteringRoom)
                return;
            Debug.Log("Parley demo: joined room \"" + ParleyNetwork.room.name + "\" as actor " + ParleyNetwork.player.ID +
                      ", master client " + ParleyNetwork.isMasterClient);
            GreetADrone();
            m_Step = Step.LeavingRoom;
            ParleyNetwork.LeaveRoom();
        }

        // A call for everyone runs here too, inside the call; leaving the room destroys the drone.
        static void GreetADrone()
        {
            GameObject drone = ParleyNetwork.Instantiate(Resources.Load(DronePrefab), Vector3.zero, Quaternion.identity, 0);
            if (drone == null)
            {
                Debug.LogError("Parley demo: \"" + DronePrefab + "\" was not instantiated");
                return;
            }
            ParleyView view = drone.GetComponent<ParleyView>();
            Debug.Log("Parley demo: spawned \"" + DronePrefab + "\" with view " + view.viewID.ID);
            view.RPC("Greet", ParleyTargets.All);
            Debug.Log("Parley demo: view " + view.viewID.ID + " greeted " + drone.GetComponent<ParleyGreeter>().greetings +
                      " time(s)");
        }

        void Finish(string line)
        {
            Debug.Log(line);
            m_Server = null;
            LoadNextLevel();
        }

        static void LoadNextLevel()
        {
            Application.LoadLevel(Application.loadedLevel + 1);
        }
    }
}
