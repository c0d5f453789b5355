using System.Runtime.CompilerServices;

namespace VektuTests.WebPlugin
{
    // Internal calls of the web page message tests; their native sides are in WebMessageProbes.cpp.
    static class WebMessageProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BeginConsole();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string EndConsole();
        // Queues a page message; the argument is an int, a float, a string, null or an object
        // array of those, and any other value gives an argument of a type no page value has.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void QueueMessage(string objectPath, string functionName, object argument);
        // The frame's delivery of queued messages.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ProcessMessages();
    }
}
