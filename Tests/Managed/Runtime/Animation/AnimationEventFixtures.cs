using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.Reflection;
using System.Runtime.CompilerServices;
using VektuEngine;
using Object = VektuEngine.Object;

namespace VektuTests.Animation
{
    // What the handlers were called with, in order, for the native tests to compare.
    public static class Events
    {
        static readonly List<string> s_Events = new List<string>();

        public static void Add(string text)
        {
            s_Events.Add(text);
        }

        // Everything since the last call, separated by spaces.
        public static string Take()
        {
            string joined = string.Join(" ", s_Events.ToArray());
            s_Events.Clear();
            return joined;
        }
    }

    // The native side of a test acts from inside a handler: FiredProbe.cpp.
    static class AnimationProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Fired(float value);
    }

    public enum Direction
    {
        Up = 3,
        Down = 7,
    }

    // Handlers of every signature an event can call, and some it cannot.
    public class Recorder : MonoBehaviour
    {
        public static AnimationEvent s_Kept;

        static string Number(float value)
        {
            return value.ToString("0.###", CultureInfo.InvariantCulture);
        }

        static long RecordAddress(AnimationEvent e)
        {
            FieldInfo field = typeof(AnimationEvent).GetField("m_Ptr",
                BindingFlags.NonPublic | BindingFlags.Instance);
            return ((IntPtr)field.GetValue(e)).ToInt64();
        }

        // Events fired in a table carry their time as the float parameter.
        public void Mark(float value)
        {
            Events.Add(Number(value));
            AnimationProbe.Fired(value);
        }

        public void NoParameter()
        {
            Events.Add("none");
        }

        public void WithFloat(float value)
        {
            Events.Add("float " + Number(value));
        }

        public void WithInt(int value)
        {
            Events.Add("int " + value);
        }

        public void WithEnum(Direction value)
        {
            Events.Add("enum " + value);
        }

        public void WithString(string value)
        {
            Events.Add("string " + value);
        }

        public void WithEvent(AnimationEvent value)
        {
            s_Kept = value;
            Events.Add(RecordAddress(value) != 0 ? "event linked" : "event unlinked");
        }

        public static string KeptEventLink()
        {
            return s_Kept == null ? "none" : (RecordAddress(s_Kept) != 0 ? "linked" : "unlinked");
        }

        public void WithObject(Object value)
        {
            Events.Add(value == null ? "object null" : "object " + value.GetType().Name);
        }

        public void WithTransform(Transform value)
        {
            Events.Add(value == null ? "transform null" : "transform " + value.GetType().Name);
        }

        public void TwoParameters(int a, int b)
        {
            Events.Add("two");
        }

        public void WithVector(Vector3 value)
        {
            Events.Add("vector");
        }

        public void Throws()
        {
            Events.Add("throws");
            throw new InvalidOperationException("handler failed");
        }

        public IEnumerator Routine()
        {
            Events.Add("routine 1");
            yield return null;
            Events.Add("routine 2");
        }
    }

    // A second script component with one of the same handlers.
    public class Listener : MonoBehaviour
    {
        public void NoParameter()
        {
            Events.Add("listener none");
        }
    }
}
