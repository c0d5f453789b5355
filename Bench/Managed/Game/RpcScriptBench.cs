using System.Collections;
using System.Reflection;
using Brindle.Client.Parley;
using VektuEngine;

namespace ParleyRpcBench
{
    // A view whose object has two scripts, one declaring [RPC] Mark(int, string, ParleyMessageInfo),
    // and the two ways of calling it (RpcScriptBench.cpp). The view is entered in a peer of the
    // benchmark's own under a scene ID, so the facade stays untouched.
    public static class RpcBench
    {
        const int SceneViewID = 7;
        static NetworkingPeer peer;
        static Hashtable record;
        static ParleyView view;
        static MarkScript target;
        static MethodInfo mark;
        static readonly ParleyPlayer sender = new ParleyPlayer(false, 2, "sender");

        public static void MakeScene()
        {
            peer = new NetworkingPeer(new SilentListener(), "bench", "1.0", ConnectionProtocol.Udp);
            var holder = new GameObject("rpc target");
            view = holder.AddComponent<ParleyView>();
            view.sceneID = SceneViewID;
            holder.AddComponent<OtherScript>();
            target = holder.AddComponent<MarkScript>();
            peer.parleyViews[SceneViewID] = view;
            record = new Hashtable {{(byte)0, SceneViewID}, {(byte)2, 1500}, {(byte)3, "Mark"},
                                    {(byte)4, new object[] {1, "mark"}}};
            mark = typeof(MarkScript).GetMethod("Mark", BindingFlags.Instance | BindingFlags.NonPublic);
        }

        public static int Calls
        {
            get { return MarkScript.calls; }
        }

        public static void ExecuteRPC()
        {
            peer.ExecuteRPC(record, sender);
        }

        // The same three arguments as the peer passes: the call's two and a new message info.
        public static void MethodInfoInvoke()
        {
            mark.Invoke(target, new object[] {1, "mark", new ParleyMessageInfo(sender, 1500, view)});
        }
    }

    public class MarkScript : MonoBehaviour
    {
        internal static int calls;

        [RPC]
        void Mark(int number, string text, ParleyMessageInfo info)
        {
            ++calls;
        }
    }

    public class OtherScript : MonoBehaviour
    {
        [RPC]
        void Other(int number)
        {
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
