using System;
using System.Runtime.CompilerServices;

namespace VektuTests.GameBase
{
    // Internal calls of the game base's tests; their native sides are in BaseProbes.cpp.
    static class BaseProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BeginConsole();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string EndConsole();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RegisterRuntimeScript(Type type);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseScreen(int width, int height);
        // Time.time reads now and Time.deltaTime delta from here on.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetClock(double now, float delta);
        // The time manager's next frame: Time.frameCount goes up by one (and the clock to now).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void NextFrame();
        // An input manager for scripts that read keys, as the player has one; no key is down.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseInputManager();
        // Engine script streams over one bit stream, as the engine opens them around
        // OnSerializeNetworkView: a reader reads what the last writer wrote.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern VektuEngine.BitStream StreamWriter();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern VektuEngine.BitStream StreamReader();
        // Ends the stream's callback: the stream is dead afterwards.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StreamClose(VektuEngine.BitStream stream);
        // The last writer's bits, and its byte at the index (-1 beyond them).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int StreamBits();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int StreamByte(int index);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool SurvivesLevelLoads(VektuEngine.Object target);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UsePhysicsManager();
        // An engine network manager for the scripts, until EndNetwork.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BeginNetwork();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void EndNetwork();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void PumpNetwork(int milliseconds);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void AddPrefab(VektuEngine.GameObject prefab);
        // Each object listed under the path beside it in the resource table; null removes the table.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseResources(string[] paths, VektuEngine.Object[] objects);
        // The base URL of a loopback HTTP server with the standard endpoints ("/echo" answers
        // the request as text) and "/fail", which answers 500.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string HttpBase();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int HttpRequestCount(string path);
        // The form of the last request to the path, one of "/mapplayed", "/stats" and "/scores".
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string LastBody(string path);
        // The form of the last screenshot, bytes outside printable ASCII as '?'.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string LastScreenshotBody();
        // A file the server gives under "/files/" + name.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void AddHttpFile(string name, byte[] contents);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void PumpWeb(int milliseconds);
        // The master role's port of a new realtime server in this process, or 0.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int StartParleyServer();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StopParleyServer();
        // The built-in tags and layers and these, the tags numbered from the first user tag.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseTagsAndLayers(string[] tags, int[] layerNumbers, string[] layerNames);

        // The game's own tags and layers, as its data stores them.
        public static void UseGameNames()
        {
            GameNames.Layers.Layer[] layers = GameNames.Layers.All;
            var numbers = new int[layers.Length];
            var names = new string[layers.Length];
            for (int i = 0; i < layers.Length; ++i)
            {
                numbers[i] = layers[i].number;
                names[i] = layers[i].name;
            }
            UseTagsAndLayers(GameNames.Tags.Own, numbers, names);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseGUI();
        // A mouse event (its type as VektuEngine.EventType) at a GUI position, sent at once.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SendMouse(int type, float x, float y);

        // Moves the clock of the guard's log limit past its window, so that the next drops are
        // logged whatever earlier tests dropped.
        public static void FreshReportWindow()
        {
            shift += 2000;
            int moved = shift;
            RemoteCallRules.tickCount = () => Environment.TickCount + moved;
        }

        static int shift;

        public static string Console(Action action)
        {
            return VektuTesting.ConsoleCapture.Of(action, BeginConsole, EndConsole);
        }
    }
}
