using System;
using System.Runtime.CompilerServices;
using VektuEngine;

namespace VektuTests.GUITextFields
{
    // The GUI manager's passes and a headless shell's keyboard (TextFieldProbes.cpp). Mouse
    // positions are GUI points.
    static class TextFieldProbe
    {
        // The GUI manager, and a fresh shell with the keyboard put away.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Restart();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Mouse(int type, float x, float y);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Repaint();
        // Runs the shell's run loop: the keyboard comes on screen, typing reaches it.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Deliver();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void TypeText(string text);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void PressReturn();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RegisterScript(Type type);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void BeginConsole();
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string EndConsole();

        public static string Console(Action action)
        {
            return VektuTesting.ConsoleCapture.Of(action, BeginConsole, EndConsole);
        }

        public static void Press(float x, float y)
        {
            Mouse((int)EventType.MouseDown, x, y);
        }

        public static void Release(float x, float y)
        {
            Mouse((int)EventType.MouseUp, x, y);
        }

        // A press and release, then the keyboard comes on screen.
        public static void Tap(float x, float y)
        {
            Press(x, y);
            Release(x, y);
            Deliver();
        }

        public static void Type(string text)
        {
            TypeText(text);
            Deliver();
        }

        public static void Return()
        {
            PressReturn();
            Deliver();
        }
    }

    // Runs what the test gives it in each OnGUI call.
    public class FieldHost : MonoBehaviour
    {
        public Action onGUI;

        void OnGUI()
        {
            if (onGUI != null)
                onGUI();
        }
    }
}
