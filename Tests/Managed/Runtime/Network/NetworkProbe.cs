using System;
using System.Runtime.CompilerServices;

namespace VektuTests.Network
{
    // The network manager and master server interface the scripts talk to, made for one test:
    // NetworkProbes.cpp.
    static class NetworkProbe
    {
        // The test between Begin and End, also when it fails.
        public static void Around(Action test)
        {
            Begin();
            try
            {
                test();
            }
            finally
            {
                End();
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Begin();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void End();

        // A loopback server of eight players with the password; its port, or -1.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int StartServer(string password);

        // Runs both managers' frames for the milliseconds.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Pump(int milliseconds);

        // A loopback master server the interface uses; its port, or -1.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int StartMasterServer();

        // A UDP relay to the server, started after it, that SilenceRelay makes drop everything;
        // its port.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int StartRelay();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SilenceRelay();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int ServerConnections();

        // A call kept in the scripts' manager's buffer; view 0 is none.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BufferRPC(int sender, int viewID, int group);

        // "sender/view/group" of each call in the buffer.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string BufferedRPCs();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int AllocatorMinimum();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BeginConsole();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string EndConsole();

        // What the action wrote to the engine console.
        public static string ConsoleOf(Action action)
        {
            return VektuTesting.ConsoleCapture.Of(action, BeginConsole, EndConsole);
        }
    }
}
