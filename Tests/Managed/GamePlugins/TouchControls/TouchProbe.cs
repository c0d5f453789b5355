using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using VektuEngine;
using Object = VektuEngine.Object;

namespace VektuTests.TouchControls
{
    // Internal calls of the touch control tests; their native sides are in TouchProbes.cpp.
    static class TouchProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Restart();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Frame(float seconds);
        // View points from the top left of the 320 x 480 screen.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void TouchDown(int finger, float x, float y);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void TouchMove(int finger, float x, float y);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void TouchUp(int finger, float x, float y);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void TouchCancel(int finger);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Accelerate(float x, float y, float z);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RegisterScript(Type type);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BeginConsole();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string EndConsole();

        public static string Console(Action action)
        {
            return VektuTesting.ConsoleCapture.Of(action, BeginConsole, EndConsole);
        }
    }

    // One test's scene on a 320 x 480 screen: game objects made as scripts make them and
    // destroyed at once when the test ends, and fingers placed in screen pixels from the bottom
    // left as scripts read them.
    class TouchScene : IDisposable
    {
        public const float ScreenHeight = 480;
        public const float Frame60 = 1.0f / 60.0f;

        readonly List<GameObject> made = new List<GameObject>();

        public TouchScene()
        {
            TouchProbe.Restart();
        }

        public GameObject Make(string name, Vector3 position, params Type[] components)
        {
            var gameObject = new GameObject(name);
            gameObject.transform.position = position;
            made.Add(gameObject);
            foreach (Type component in components)
                Add(gameObject, component);
            return gameObject;
        }

        public Component Add(GameObject gameObject, Type component)
        {
            if (typeof(MonoBehaviour).IsAssignableFrom(component))
                TouchProbe.RegisterScript(component);
            return gameObject.AddComponent(component);
        }

        // A knob or pad joystick on a GUI texture at the viewport position (scale 0) with the inset.
        public Joystick Stick(string name, Vector2 viewport, Rect inset, bool padMode = false, Type type = null)
        {
            GameObject stick = Make(name, new Vector3(viewport.x, viewport.y, 0));
            stick.transform.localScale = new Vector3(0, 0, 1);
            var texture = (GUITexture)stick.AddComponent(typeof(GUITexture));
            texture.pixelInset = inset;
            var joystick = (Joystick)Add(stick, type ?? typeof(Joystick));
            joystick.touchPadMode = padMode;
            return joystick;
        }

        // A 40 x 40 ground of the given top with a box collider.
        public GameObject Ground(float top = 0)
        {
            GameObject ground = Make("Ground", new Vector3(0, top - 0.5f, 0), typeof(BoxCollider));
            ground.transform.localScale = new Vector3(40, 1, 40);
            return ground;
        }

        public void Down(int finger, float x, float y) { TouchProbe.TouchDown(finger, x, ScreenHeight - y); }
        public void Move(int finger, float x, float y) { TouchProbe.TouchMove(finger, x, ScreenHeight - y); }
        public void Up(int finger, float x, float y) { TouchProbe.TouchUp(finger, x, ScreenHeight - y); }

        public void Frames(int count, float seconds = Frame60)
        {
            for (int i = 0; i < count; i++)
                TouchProbe.Frame(seconds);
        }

        public void Dispose()
        {
            for (int i = made.Count - 1; i >= 0; i--)
                if (made[i] != null)
                    Object.DestroyImmediate(made[i]);
            made.Clear();
            // The fingers come up with the shell that held them.
            TouchProbe.Restart();
        }
    }
}
