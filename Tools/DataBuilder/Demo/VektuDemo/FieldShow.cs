using System.Collections.Generic;
using System.Globalization;
using System.Text;
using VektuEngine;

namespace VektuDemo
{
    public enum Pace
    {
        Walk = 1,
        Run = 4,
        Sprint = 9,
    }

    public enum Grade : byte
    {
        Low,
        High = 200,
    }

    // A leg of a route, stored in place in the script that holds it.
    [System.Serializable]
    public class Leg
    {
        public string name;
        public float length;
        public Pace pace;
    }

    [System.Serializable]
    public class Route
    {
        public int stops;
        public Leg first;
        public Leg[] legs;
    }

    // Logs each of its stored fields, one line each, as it sees them when it wakes; a field of
    // each kind a description can set.
    public class FieldShow : MonoBehaviour
    {
        public int count;
        public float ratio;
        public double precise;
        public bool flag;
        public byte level;
        public string title;
        public Vector2 flat;
        public Vector3 spot;
        public Vector4 quad;
        public Quaternion turn;
        public Rect area;
        public Color tint;
        public Color32 paint;
        public LayerMask mask;
        public Bounds box;
        public Pace pace;
        public Grade grade;
        public int[] numbers;
        public List<string> words;
        public Pace[] paces;
        public Route route;
        public List<Leg> detours;
        public Material material;
        public Mesh shape;
        public GameObject other;
        public Transform place;
        public Spinner spinner;
        public GameObject prefab;
        public Object[] things;
        [SerializeField]
        int secret = 5;

        void Awake()
        {
            foreach (string line in Describe().Split('\n'))
                Debug.Log("FieldShow: " + line);
        }

        // One line a field, "name = value".
        public string Describe()
        {
            var text = new StringBuilder();
            Add(text, "count", count.ToString(CultureInfo.InvariantCulture));
            Add(text, "ratio", F(ratio));
            Add(text, "precise", precise.ToString("R", CultureInfo.InvariantCulture));
            Add(text, "flag", flag ? "true" : "false");
            Add(text, "level", level.ToString(CultureInfo.InvariantCulture));
            Add(text, "title", title);
            Add(text, "flat", F(flat.x) + " " + F(flat.y));
            Add(text, "spot", F(spot));
            Add(text, "quad", F(quad.x) + " " + F(quad.y) + " " + F(quad.z) + " " + F(quad.w));
            Add(text, "turn", F(turn.x) + " " + F(turn.y) + " " + F(turn.z) + " " + F(turn.w));
            Add(text, "area", F(area.x) + " " + F(area.y) + " " + F(area.width) + " " + F(area.height));
            Add(text, "tint", F(tint.r) + " " + F(tint.g) + " " + F(tint.b) + " " + F(tint.a));
            Add(text, "paint", paint.r + " " + paint.g + " " + paint.b + " " + paint.a);
            Add(text, "mask", mask.value.ToString(CultureInfo.InvariantCulture));
            Add(text, "box", F(box.center) + " / " + F(box.extents));
            Add(text, "pace", pace.ToString());
            Add(text, "grade", grade.ToString());
            Add(text, "numbers", Join(numbers, n => n.ToString(CultureInfo.InvariantCulture)));
            Add(text, "words", Join(words == null ? null : words.ToArray(), w => w));
            Add(text, "paces", Join(paces, p => p.ToString()));
            Add(text, "route", route == null ? "null" : route.stops + " " + Describe(route.first) + " " + Join(route.legs, Describe));
            Add(text, "detours", Join(detours == null ? null : detours.ToArray(), Describe));
            Add(text, "material", NameOf(material));
            Add(text, "shape", NameOf(shape));
            Add(text, "other", NameOf(other));
            Add(text, "place", place == null ? "null" : place.name + " at " + F(place.localPosition));
            Add(text, "spinner", spinner == null ? "null" : spinner.name + " spinning at " + F(spinner.speed));
            Add(text, "prefab", NameOf(prefab));
            Add(text, "things", Join(things, t => t == null ? "null" : t.GetType().Name + " " + t.name));
            text.Append("secret = " + secret.ToString(CultureInfo.InvariantCulture));
            return text.ToString();
        }

        static void Add(StringBuilder text, string name, string value)
        {
            text.Append(name).Append(" = ").Append(value).Append('\n');
        }

        static string F(float value)
        {
            return value.ToString("R", CultureInfo.InvariantCulture);
        }

        static string F(Vector3 value)
        {
            return F(value.x) + " " + F(value.y) + " " + F(value.z);
        }

        static string NameOf(Object thing)
        {
            return thing == null ? "null" : thing.name;
        }

        static string Describe(Leg leg)
        {
            return leg == null ? "null" : "(" + leg.name + " " + F(leg.length) + " " + leg.pace + ")";
        }

        static string Join<T>(T[] items, System.Func<T, string> describe)
        {
            if (items == null)
                return "null";
            var parts = new string[items.Length];
            for (int i = 0; i < items.Length; ++i)
                parts[i] = describe(items[i]);
            return "[" + string.Join(", ", parts) + "]";
        }
    }
}
