using System;
using System.Collections.Generic;
using System.Globalization;
using System.Text;
using VektuEngine;

// Scripts whose fields the engine stores: every stored kind, the fields it leaves out, nesting
// down to the depth limit, arrays, lists and references. Describe() prints what a test compares.
namespace VektuTests.ScriptComponent
{
    public enum ByteMode : byte { Off = 0, On = 7 }
    public enum IntMode { None = 0, Some = 400000 }
    public enum ShortMode : short { A = 1, B = 2 }

    static class Text
    {
        public static string Of(object value)
        {
            if (value == null)
                return "null";
            if (value is float)
                return ((float)value).ToString("R", CultureInfo.InvariantCulture);
            if (value is double)
                return ((double)value).ToString("R", CultureInfo.InvariantCulture);
            if (value is string)
                return "\"" + value + "\"";
            if (value is VektuEngine.Object)
                return ((VektuEngine.Object)value) == null ? "destroyed" : ((VektuEngine.Object)value).name;
            var sequence = value as System.Collections.IEnumerable;
            if (sequence != null)
            {
                var builder = new StringBuilder("[");
                foreach (object element in sequence)
                    builder.Append(builder.Length > 1 ? "," : "").Append(Of(element));
                return builder.Append("]").ToString();
            }
            return Convert.ToString(value, CultureInfo.InvariantCulture);
        }
    }

    [Serializable]
    public class Inner
    {
        public int number = 1;
        public string label = "inner";
        public override string ToString() { return "Inner(" + number + "," + label + ")"; }
    }

    [Serializable]
    public class DerivedInner : Inner
    {
        public int extra = 5;
    }

    public class AllKinds : MonoBehaviour
    {
        public bool flag = true;
        public byte small = 200;
        public ByteMode byteMode = ByteMode.On;
        public int whole = -12;
        public IntMode intMode = IntMode.Some;
        public float single = 1.5f;
        public double precise = 2.25;
        public string text = "text";
        public Vector2 v2 = new Vector2(1, 2);
        public Vector3 v3 = new Vector3(1, 2, 3);
        public Vector4 v4 = new Vector4(1, 2, 3, 4);
        public Rect rect = new Rect(1, 2, 3, 4);
        public Quaternion rotation = new Quaternion(0, 0, 0, 1);
        public Matrix4x4 matrix = Matrix4x4.identity;
        public Bounds bounds = new Bounds(new Vector3(1, 1, 1), new Vector3(2, 2, 2));
        public Color color = new Color(0.5f, 0.25f, 1, 1);
        public Color32 color32 = new Color32(1, 2, 3, 4);
        public LayerMask layers = 5;
        public Inner inner = new Inner();
        public int[] ints = { 1, 2 };
        public List<float> floats = new List<float> { 0.5f };
        public string[] strings = { "a", null };
        public bool[] flags = { true, false };
        public List<Vector3> points = new List<Vector3> { new Vector3(4, 5, 6) };
        public Inner[] inners = { new Inner() };
        public List<Inner> innerList = new List<Inner>();

        public void Change()
        {
            flag = false;
            small = 3;
            byteMode = ByteMode.Off;
            whole = 77;
            intMode = IntMode.None;
            single = -0.125f;
            precise = 1e300;
            text = "changed \u00e9";
            v2 = new Vector2(-1, -2);
            v3 = new Vector3(-1, -2, -3);
            v4 = new Vector4(-1, -2, -3, -4);
            rect = new Rect(5, 6, 7, 8);
            rotation = new Quaternion(0.5f, 0.5f, 0.5f, 0.5f);
            matrix.m01 = 9;
            matrix.m32 = 4;
            bounds = new Bounds(new Vector3(3, 3, 3), new Vector3(1, 1, 1));
            color = new Color(0, 1, 0, 0.5f);
            color32 = new Color32(9, 8, 7, 6);
            layers = 1 << 20;
            inner = new Inner { number = 42, label = "nested" };
            ints = new[] { 3, 4, 5 };
            floats = new List<float>(8) { 1, 2, 3 };
            strings = new[] { "x", "y", "z" };
            flags = new[] { false, true, true };
            points = new List<Vector3> { new Vector3(7, 8, 9), new Vector3(1, 1, 1) };
            inners = new[] { new Inner { number = 8 }, new Inner { number = 9 } };
            innerList = new List<Inner> { new Inner { label = "listed" } };
        }

        public string Describe()
        {
            var builder = new StringBuilder();
            foreach (var field in GetType().GetFields())
                builder.Append(field.Name).Append('=').Append(Text.Of(field.GetValue(this))).Append(';');
            return builder.ToString();
        }
    }

    // Fields the engine never stores, between two that it does.
    public class LeftOut : MonoBehaviour
    {
        public int first = 1;
        int hidden = 2;
        [SerializeField] int shown = 3;
        protected int guarded = 4;
        internal int inside = 5;
        public readonly int fixedValue = 6;
        [NonSerialized] public int transient = 7;
        public static int shared = 8;
        public const int constant = 9;
        public ShortMode shortMode = ShortMode.A;
        public ShortMode[] shortModes = new ShortMode[0];
        public Dictionary<int, int> map = new Dictionary<int, int>();
        public double[] doubles = { 1 };
        public Bounds[] boxes = new Bounds[1];
        public Point point;
        public char letter = 'c';
        public long big = 1;
        public object anything;
        public int[,] grid = new int[1, 1];
        public LeftOut sameScript;
        public int last = 10;
        public int Shown { get { return shown + hidden + guarded + inside; } }
    }

    public struct Point
    {
        public int x;
    }

    [SerializePrivateVariables]
    public class PrivateBase : MonoBehaviour
    {
        int basePrivate = 1;
        public int Sum { get { return basePrivate; } }
    }

    public class PrivateDerived : PrivateBase
    {
        int derivedPrivate = 2;
        public int derivedPublic = 3;
        public int Derived { get { return derivedPrivate; } }
    }

    public class FourBools : MonoBehaviour
    {
        public bool a, b, c, d;
    }

    public class SameInts : MonoBehaviour
    {
        public int[] array = { 4, 5, 6 };
        public List<int> list = new List<int>(8) { 4, 5, 6 };
        public string Shape() { return Text.Of(array) + Text.Of(list) + list.Count + "/" + list.Capacity; }
    }

    public class NoFields : MonoBehaviour
    {
    }

    // Two classes that hold each other, and a class that holds an array of itself.
    [Serializable]
    public class Ping
    {
        public int depth;
        public Pong pong;
        public int after = 1;
        public Ping[] pings = new Ping[0];
    }

    [Serializable]
    public class Pong
    {
        public int depth;
        public Ping ping;
        public int after = 1;
    }

    [Serializable]
    public class Tree
    {
        public int value;
        public Tree same;
        public Tree[] children = new Tree[0];
    }

    public class Deep : MonoBehaviour
    {
        public Ping ping;
        public Tree tree;
        public int tail = 3;

        // A chain of ten levels below the script, every "after" set to 5.
        public void Fill()
        {
            ping = new Ping { after = 5 };
            object level = ping;
            for (int depth = 2; depth <= 10; ++depth)
            {
                var outer = level as Ping;
                if (outer != null)
                    level = outer.pong = new Pong { depth = depth, after = 5 };
                else
                    level = ((Pong)level).ping = new Ping { depth = depth, after = 5 };
            }
            tail = 4;
        }

        // The "after" of each level that exists, from the top.
        public string Chain()
        {
            var builder = new StringBuilder();
            object level = ping;
            while (level != null)
            {
                var outer = level as Ping;
                builder.Append(outer != null ? outer.after : ((Pong)level).after);
                level = outer != null ? (object)outer.pong : ((Pong)level).ping;
            }
            return builder.Append(";tail=").Append(tail).ToString();
        }
    }

    public class Holder : MonoBehaviour
    {
        public Transform place;
        public Camera view;
        public Holder other;
        public Transform[] places = new Transform[0];
        public List<Holder> others = new List<Holder>();
        public Inner inner;
        public Inner derived = new DerivedInner();
        public string missing;
        public Inner[] withNull = new Inner[1];

        public void Link(Holder holder)
        {
            other = holder;
            others.Add(holder);
        }

        public string Describe()
        {
            return "place=" + Text.Of(place) + ";view=" + Text.Of(view) + ";other=" + Text.Of(other) +
                   ";places=" + Text.Of(places) + ";others=" + Text.Of(others) +
                   ";inner=" + Text.Of(inner) + ";derived=" + derived.GetType().Name +
                   ";missing=" + Text.Of(missing) + ";withNull=" + Text.Of(withNull);
        }
    }
}
