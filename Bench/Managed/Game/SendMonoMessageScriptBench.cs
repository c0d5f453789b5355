using System.Collections.Generic;
using VektuEngine;

namespace ParleyMessageBench
{
    // A scene of 50 game objects with two scripts each, 10 of them declaring OnJoinedRoom, and the
    // two ways of telling them (SendMonoMessageScriptBench.cpp).
    public static class MessageBench
    {
        const int GameObjects = 50;
        const int Declaring = 10;
        static readonly object[] noArguments = new object[0];
        static readonly List<GameObject> scene = new List<GameObject>();

        public static void MakeScene()
        {
            for (int i = 0; i < GameObjects; ++i)
            {
                var made = new GameObject("object " + i);
                if (i % (GameObjects / Declaring) == 0)
                    made.AddComponent<JoinedRoomScript>();
                else
                    made.AddComponent<OtherScript>();
                made.AddComponent<SilentScript>();
                scene.Add(made);
            }
        }

        public static int Calls
        {
            get { return JoinedRoomScript.calls; }
        }

        public static void SendMonoMessage()
        {
            NetworkingPeer.SendMonoMessage(ParleyNetworkingMessage.OnJoinedRoom);
        }

        // The engine's message to each game object of a list made once, with the same empty
        // argument array.
        public static void SendMessage()
        {
            for (int i = 0; i < scene.Count; ++i)
                scene[i].SendMessage("OnJoinedRoom", noArguments, SendMessageOptions.ReceiverOptional);
        }
    }

    public class JoinedRoomScript : MonoBehaviour
    {
        internal static int calls;

        void OnJoinedRoom()
        {
            ++calls;
        }
    }

    public class OtherScript : MonoBehaviour
    {
        void OnLeftRoom()
        {
        }
    }

    public class SilentScript : MonoBehaviour
    {
    }
}
