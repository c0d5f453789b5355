using System;
using VektuEngine;

namespace VektuTests.Network
{
    // A script that streams its own state; the tests choose what its callback does.
    public class Streamer : MonoBehaviour
    {
        public const int WriteNothing = 0;
        public const int WriteValues = 1;
        public const int ThrowAfterAValue = 2;

        public static int s_Behaviour;
        public int number = 7;
        public float real = 0.5f;

        void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info)
        {
            Calls.Add("Serialize " + (stream.isWriting ? "writing" : "reading") + " " +
                      info.sender.index + " " + Calls.Number(info.timestamp));
            if (s_Behaviour == WriteNothing)
                return;
            stream.Serialize(ref number);
            if (s_Behaviour == ThrowAfterAValue)
                throw new InvalidOperationException("stream broke");
            stream.Serialize(ref real);
            Calls.Add("Values " + number + " " + Calls.Number(real));
        }

        public static void Behave(int behaviour)
        {
            s_Behaviour = behaviour;
        }
    }
}
