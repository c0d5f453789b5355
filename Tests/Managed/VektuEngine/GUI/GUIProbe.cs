using System;
using System.Runtime.CompilerServices;
using VektuEngine;

namespace VektuTests.GUI
{
    // The GUI manager and the script host's event records (GUIProbes.cpp).
    static class GUIProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Init();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void QueueEvent(int type, int button, float x, float y, int character, int modifiers);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SendQueuedEvents();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Repaint();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetDepth(int depth);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int KeyboardBehaviour();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool MouseUsed();
        // The class whose static BeginWindows(int, IDList, int) takes the windows' slot; null for none.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseWindows(Type windows);
        // A screen whose cursor is locked takes the screen manager's slot; false puts the one before back.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void LockCursor(bool locked);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetScreenSize(int width, int height);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ApplyScreenRequests();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Event NewScriptEvent(int type, float x, float y, int keyCode, string commandName);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string ReadRecord(Event evt);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int[] ManagedRecordFigures(Type type, string[] fields);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void BeginConsole();
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string EndConsole();

        public static string Console(Action action)
        {
            return VektuTesting.ConsoleCapture.Of(action, BeginConsole, EndConsole);
        }

        public static void Mouse(EventType type, float x = 0, float y = 0, int button = 0)
        {
            QueueEvent((int)type, button, x, y, 0, 0);
        }

        public static void Key(char character, EventModifiers modifiers = 0)
        {
            QueueEvent((int)EventType.KeyDown, 0, 0, 0, character, (int)modifiers);
        }
    }
}
