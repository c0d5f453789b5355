using System.Runtime.CompilerServices;
using VektuEngine;

namespace VektuTests.Animation
{
    // The native side of the script API tests: AnimationScriptProbes.cpp.
    static class AnimationScriptProbe
    {
        // Sets the engine time and runs the component's update to it.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RunTo(VektuEngine.Animation animation, double time);

        // Sets the engine time, from which states that start playing count.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetTime(double time);
    }

    // A game object with an animation component and clips made by script.
    static class Rig
    {
        // A clip moving the object's local y from 0 to height over the length, linearly.
        public static AnimationClip Rise(float length, float height)
        {
            var clip = new AnimationClip();
            clip.SetCurve("", typeof(Transform), "localPosition.y",
                          AnimationCurve.Linear(0, 0, length, height));
            return clip;
        }

        public static VektuEngine.Animation Make(string name, params string[] clipNames)
        {
            AnimationScriptProbe.SetTime(0);
            var animation = new GameObject(name, typeof(VektuEngine.Animation))
                                .GetComponent<VektuEngine.Animation>();
            foreach (string clipName in clipNames)
                animation.AddClip(Rise(1, 1), clipName);
            return animation;
        }
    }
}

namespace VektuTests.Animation
{
    // The messages logged while it is open, as "<type>: <message>".
    sealed class LogCapture : System.IDisposable
    {
        readonly System.Collections.Generic.List<string> m_Heard =
            new System.Collections.Generic.List<string>();

        public LogCapture()
        {
            Application.RegisterLogCallback(Listen);
        }

        void Listen(string message, string stackTrace, LogType type)
        {
            m_Heard.Add(type + ": " + message);
        }

        public string[] Heard
        {
            get { return m_Heard.ToArray(); }
        }

        // The message of the last error, or null.
        public string LastError
        {
            get
            {
                for (int i = m_Heard.Count - 1; i >= 0; --i)
                    if (m_Heard[i].StartsWith("Error: "))
                        return m_Heard[i].Substring("Error: ".Length);
                return null;
            }
        }

        public void Dispose()
        {
            Application.RegisterLogCallback(null);
        }
    }
}
