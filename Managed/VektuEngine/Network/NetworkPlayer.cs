using System.Runtime.CompilerServices;

namespace VektuEngine
{
    // One connected peer, by the player index the network manager gave it; -1 is nobody. It
    // crosses to the engine as its index alone. The local peer answers its own address questions;
    // the others are looked up among the connections.
    public struct NetworkPlayer
    {
        internal int index;

        // A player cannot be made from an address: this yields player 0.
        public NetworkPlayer(string ip, int port)
        {
            Debug.LogError("NetworkPlayer cannot be made from an address and port; use the players " +
                           "Network.connections lists.");
            index = 0;
        }

        public static NetworkPlayer unassigned
        {
            get
            {
                NetworkPlayer nobody;
                nobody.index = -1;
                return nobody;
            }
        }

        bool IsLocal
        {
            get { return index == Internal_GetPlayerIndex(); }
        }

        public string ipAddress
        {
            get { return IsLocal ? Internal_GetLocalIP() : Internal_GetIPAddress(index); }
        }

        public int port
        {
            get { return IsLocal ? Internal_GetLocalPort() : Internal_GetPort(index); }
        }

        public string guid
        {
            get { return IsLocal ? Internal_GetLocalGUID() : Internal_GetGUID(index); }
        }

        // The local peer's address as the outside sees it, whichever player asks.
        public string externalIP
        {
            get { return Internal_GetExternalIP(); }
        }

        public int externalPort
        {
            get { return Internal_GetExternalPort(); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int Internal_GetPlayerIndex();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string Internal_GetIPAddress(int index);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int Internal_GetPort(int index);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string Internal_GetGUID(int index);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string Internal_GetLocalIP();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int Internal_GetLocalPort();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string Internal_GetLocalGUID();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string Internal_GetExternalIP();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int Internal_GetExternalPort();

        public override int GetHashCode()
        {
            return index;
        }

        // Only another player with the same index is equal, never a plain number.
        public override bool Equals(object other)
        {
            if (!(other is NetworkPlayer))
                return false;
            return ((NetworkPlayer)other).index == index;
        }

        public override string ToString()
        {
            return index.ToString();
        }

        public static bool operator ==(NetworkPlayer lhs, NetworkPlayer rhs)
        {
            return lhs.index == rhs.index;
        }

        public static bool operator !=(NetworkPlayer lhs, NetworkPlayer rhs)
        {
            return lhs.index != rhs.index;
        }
    }
}
