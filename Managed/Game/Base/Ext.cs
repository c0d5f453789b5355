using System;
using System.Collections.Generic;
using System.Reflection;
using System.Security.Cryptography;
using System.Text;
using VektuEngine;

// The extension methods the game's scripts use everywhere: transform searches and walks,
// subtree activity and layers, sequence helpers, field access by name, text splitting and the
// MD5 text hash of the web requests.
public static class Ext
{
    // The transform and its ancestors a parent search looks at.
    const int ParentSearchDepth = 5;

    // The transform first, then each child's subtree in order.
    public static IEnumerable<Transform> GetTransforms(this Transform t)
    {
        yield return t;
        foreach (Transform child in t)
        {
            foreach (Transform below in child.GetTransforms())
                yield return below;
        }
    }

    public static IEnumerable<Transform> Parent(this Transform t)
    {
        for (Transform at = t; at != null; at = at.parent)
            yield return at;
    }

    public static Transform FindInChild(this Transform t, string name)
    {
        foreach (Transform candidate in t.GetTransforms())
        {
            if (candidate.name == name)
                return candidate;
        }
        return null;
    }

    public static T GetComponentInParrent<T>(this Transform t) where T : Component
    {
        int looked = 0;
        foreach (Transform at in t.Parent())
        {
            if (looked++ == ParentSearchDepth)
                break;
            T found = at.GetComponent<T>();
            if (found != null)
                return found;
        }
        return null;
    }

    public static MonoBehaviour GetMonoBehaviorInParrent(this Transform t)
    {
        return t.GetComponentInParrent<MonoBehaviour>();
    }

    // The space every collider under c takes, inactive ones too; false when there is none.
    public static bool ColliderBounds(this Component c, out Bounds bounds)
    {
        bounds = new Bounds();
        bool found = false;
        foreach (Collider collider in c.GetComponentsInChildren<Collider>(true))
        {
            if (!found)
                bounds = collider.bounds;
            else
                bounds.Encapsulate(collider.bounds);
            found = true;
        }
        return found;
    }

    public static void SetActive(this Component c, bool active)
    {
        foreach (Transform t in c.transform.GetTransforms())
            t.gameObject.active = active;
    }

    public static void SetLayer(this Component c, int layer)
    {
        c.transform.SetLayer(layer);
    }

    public static void SetLayer(this Transform t, int layer)
    {
        foreach (Transform at in t.GetTransforms())
            at.gameObject.layer = layer;
    }

    public static void SetLayer(this GameObject g, int layer)
    {
        g.transform.SetLayer(layer);
    }

    public static void SetLayer(this Component c, int from, int to)
    {
        foreach (Transform at in c.transform.GetTransforms())
        {
            if (at.gameObject.layer == from)
                at.gameObject.layer = to;
        }
    }

    public static T AddOrGet<T>(this GameObject g) where T : Component
    {
        T found = g.GetComponent<T>();
        return found != null ? found : g.AddComponent<T>();
    }

    public static bool Any<T>(this IEnumerable<T> s)
    {
        using (IEnumerator<T> e = s.GetEnumerator())
            return e.MoveNext();
    }

    public static bool Any<T>(this IEnumerable<T> s, Func<T, bool> p)
    {
        foreach (T item in s)
        {
            if (p(item))
                return true;
        }
        return false;
    }

    public static bool All<T>(this IEnumerable<T> s, Func<T, bool> p)
    {
        foreach (T item in s)
        {
            if (!p(item))
                return false;
        }
        return true;
    }

    public static float Max<T>(this IEnumerable<T> s, Func<T, float> f)
    {
        float max = float.MinValue;
        foreach (T item in s)
        {
            float value = f(item);
            if (value > max)
                max = value;
        }
        return max;
    }

    public static float Min<T>(this IEnumerable<T> s, Func<T, float> f)
    {
        float min = float.MaxValue;
        foreach (T item in s)
        {
            float value = f(item);
            if (value < min)
                min = value;
        }
        return min;
    }

    public static int Max(this IEnumerable<int> s)
    {
        bool any = false;
        int max = int.MinValue;
        foreach (int value in s)
        {
            any = true;
            max = Math.Max(max, value);
        }
        if (any)
            return max;
        Debug.LogWarning("Max of no numbers: 0.");
        return 0;
    }

    // Wraps round: after the last element, or for one that is not there, the first.
    public static T Next<T>(this IEnumerable<T> s, T current)
    {
        if (current == null)
            throw new NullReferenceException("Next of a null element");
        bool found = false;
        T first = default(T);
        bool hasFirst = false;
        foreach (T item in s)
        {
            if (!hasFirst)
            {
                first = item;
                hasFirst = true;
            }
            if (found)
                return item;
            found = current.Equals(item);
        }
        if (!hasFirst)
            throw new InvalidOperationException("Next in an empty sequence");
        return first;
    }

    // Wraps round: before the first element, or for one that is not there, the last.
    public static T Prev<T>(this IEnumerable<T> s, T current) where T : class
    {
        T previous = null;
        T last = null;
        bool found = false;
        foreach (T item in s)
        {
            if (!found && ReferenceEquals(item, current))
            {
                found = true;
                if (previous != null)
                    return previous;
            }
            previous = item;
            last = item;
        }
        return last;
    }

    public static int SelectIndex<T>(this IEnumerable<T> s, T item)
    {
        int index = 0;
        foreach (T at in s)
        {
            if (ReferenceEquals(at, item))
                return index;
            ++index;
        }
        return -1;
    }

    public static IEnumerable<T> TakeLast<T>(this IEnumerable<T> s, int n)
    {
        var all = new List<T>(s);
        return all.GetRange(Math.Max(0, all.Count - n), Math.Min(Math.Max(0, n), all.Count));
    }

    public static T Random<T>(this IEnumerable<T> s)
    {
        var all = new List<T>(s);
        return all.Count == 0 ? default(T) : all[VektuEngine.Random.Range(0, all.Count)];
    }

    public static T GetValue<T>(this Component c, string field)
    {
        return (T)PublicField(c, field).GetValue(c);
    }

    public static void SetValue<T>(this Component c, string field, T value)
    {
        PublicField(c, field).SetValue(c, value);
    }

    static FieldInfo PublicField(Component c, string field)
    {
        FieldInfo info = c.GetType().GetField(field, BindingFlags.Public | BindingFlags.Instance);
        if (info == null)
            throw new NullReferenceException(c.GetType().Name + " has no public field " + field);
        return info;
    }

    public static T Parse<T>(this string s)
    {
        return (T)Enum.Parse(typeof(T), s);
    }

    public static string[] Split(this string s, string separator)
    {
        return s.Split(new[] {separator}, StringSplitOptions.None);
    }

    public static string[] Split2(this string s)
    {
        return s.Split(new[] {'\r', '\n'}, StringSplitOptions.RemoveEmptyEntries);
    }

    public static bool toBool(this int i)
    {
        return i != 0;
    }

    public static int toInt(this bool b)
    {
        return b ? 1 : 0;
    }

    // The text is hashed written twice in a row, as the web service signs it. Its UTF-8 bytes
    // are hashed, as the service reads them: ASCII alone would sign every non-ASCII name as one.
    public static string CalculateMD5Hash(string s)
    {
        byte[] once = Encoding.UTF8.GetBytes(s ?? "");
        var twice = new byte[once.Length * 2];
        once.CopyTo(twice, 0);
        once.CopyTo(twice, once.Length);
        using (MD5 md5 = MD5.Create())
        {
            var hex = new StringBuilder(32);
            foreach (byte b in md5.ComputeHash(twice))
                hex.Append(b.ToString("x2"));
            return hex.ToString();
        }
    }
}
