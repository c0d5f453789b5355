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
    }
}
