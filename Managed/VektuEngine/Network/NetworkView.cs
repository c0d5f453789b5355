using System;
using System.Runtime.CompilerServices;

namespace VektuEngine
{
    // The twin of the engine's network view: a script sends remote calls through it, chooses
    // what it observes and how that is synchronised, and reads or sets its ID, group and the
    // players in its scope. Once the view is destroyed every member raises a null reference.
    public class NetworkView : Behaviour
    {
        // Calls the method of that name on the scripts of this view's object on the peers the
        // mode names.
        public void RPC(string name, RPCMode mode, params object[] args)
        {
            Internal_RPC(this, name, mode, args);
        }

        // Set by the game: asked before a remote call runs on a script, local ones too; a non-null
        // answer is the reason the call is dropped. The sender is a player index, -1 when unknown.
        public static Func<MonoBehaviour, string, object[], int, string> remoteCallFilter;

        // The engine's question before it runs a call; a filter that throws drops the call.
        static bool CheckRemoteCall(MonoBehaviour target, string method, object[] args, int sender)
        {
            Func<MonoBehaviour, string, object[], int, string> filter = remoteCallFilter;
            if (filter == null)
                return true;
            try
            {
                return filter(target, method, args, sender) == null;
            }
            catch (Exception exception)
            {
                Debug.LogError("The remote call filter threw on " + method + ", which was dropped: " + exception);
                return false;
            }
        }

        // Calls it on one player only.
        public void RPC(string name, NetworkPlayer target, params object[] args)
        {
            Internal_RPC_Target(this, name, target, args);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_RPC(NetworkView view, string name, RPCMode mode, object[] args);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_RPC_Target(NetworkView view, string name, NetworkPlayer target,
                                               object[] args);

        // A null or destroyed component observes nothing.
        public extern Component observed
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Takes effect the next time the view is enabled.
        public extern NetworkStateSynchronization stateSynchronization
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public NetworkViewID viewID
        {
            get
            {
                NetworkViewID value;
                Internal_GetViewID(out value);
                return value;
            }
            set { Internal_SetViewID(value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_GetViewID(out NetworkViewID viewID);

        void Internal_SetViewID(NetworkViewID viewID)
        {
            INTERNAL_CALL_Internal_SetViewID(this, ref viewID);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_SetViewID(NetworkView self, ref NetworkViewID viewID);

        // 0 to 31; any other value is refused with an error.
        public extern int group
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public bool isMine
        {
            get { return viewID.isMine; }
        }

        public NetworkPlayer owner
        {
            get { return viewID.owner; }
        }

        // Whether the player receives this view's state; false when no such player is connected.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool SetScope(NetworkPlayer player, bool relevant);

        // The view that carries the ID, or null.
        public static NetworkView Find(NetworkViewID viewID)
        {
            return INTERNAL_CALL_Find(ref viewID);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern NetworkView INTERNAL_CALL_Find(ref NetworkViewID viewID);
    }
}
