using System.Runtime.CompilerServices;

namespace VektuEngine
{
    // What a script hears with a received remote call or state: the engine fills the fields in
    // this order.
    public struct NetworkMessageInfo
    {
        // Filled by the engine only.
#pragma warning disable 649, 169
        double m_TimeStamp;
        NetworkPlayer m_Sender;
        NetworkViewID m_ViewID;
#pragma warning restore 649, 169

        // On the network clock, in seconds.
        public double timestamp
        {
            get { return m_TimeStamp; }
        }

        public NetworkPlayer sender
        {
            get { return m_Sender; }
        }

        // The view the message is for; null, with an error, for a message of no view.
        public NetworkView networkView
        {
            get
            {
                if (m_ViewID == NetworkViewID.unassigned)
                {
                    Debug.LogError("No NetworkView is assigned to this NetworkMessageInfo object. Note " +
                                   "that a NetworkMessageInfo is only filled in for messages of a view.");
                    return NullNetworkView();
                }
                return NetworkView.Find(m_ViewID);
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern NetworkView NullNetworkView();
    }
}
