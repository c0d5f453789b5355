using System;
using System.Collections.Generic;

// Array.Sort is not stable; the lobby and the map page keep equal keys in list order.
public static class StableOrder
{
    public static T[] Ascending<T>(IList<T> items, Func<T, float> key)
    {
        var keyed = new KeyValuePair<float, int>[items.Count];
        for (int i = 0; i < items.Count; ++i)
            keyed[i] = new KeyValuePair<float, int>(key(items[i]), i);
        Array.Sort(keyed, (a, b) => a.Key != b.Key ? a.Key.CompareTo(b.Key) : a.Value.CompareTo(b.Value));
        var ordered = new T[keyed.Length];
        for (int i = 0; i < keyed.Length; ++i)
            ordered[i] = items[keyed[i].Value];
        return ordered;
    }
}
