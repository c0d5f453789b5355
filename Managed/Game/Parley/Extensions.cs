using System.Collections;
using VektuEngine;

// Property tables keep the well-known byte keys apart from the game's string keys; these merge
// and strip them, and compare what the networked objects send.
public static class Extensions
{
    public static void Merge(this IDictionary target, IDictionary source)
    {
        if (source == null)
            return;
        foreach (DictionaryEntry entry in source)
            target[entry.Key] = entry.Value;
    }

    public static void MergeStringKeys(this IDictionary target, IDictionary source)
    {
        if (source == null)
            return;
        foreach (DictionaryEntry entry in source)
        {
            if (entry.Key is string)
                target[entry.Key] = entry.Value;
        }
    }

    public static Hashtable StripToStringKeys(this IDictionary original)
    {
        var stripped = new Hashtable();
        stripped.MergeStringKeys(original);
        return stripped;
    }

    public static bool Contains(this int[] target, int value)
    {
        if (target == null)
            return false;
        foreach (int element in target)
        {
            if (element == value)
                return true;
        }
        return false;
    }

    // Strictly closer than the bound, by the squared length of the difference.
    public static bool AlmostEquals(this Vector3 target, Vector3 second, float sqrMagnitudePrecision)
    {
        return (target - second).sqrMagnitude < sqrMagnitudePrecision;
    }

    // Strictly less than the bound apart, in degrees.
    public static bool AlmostEquals(this Quaternion target, Quaternion second, float maxAngle)
    {
        return Quaternion.Angle(target, second) < maxAngle;
    }
}
