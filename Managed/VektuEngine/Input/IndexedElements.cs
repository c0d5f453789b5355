using System;

namespace VektuEngine
{
    // The arrays of the frame's touches and samples: a new array of the elements 0 to count - 1.
    static class IndexedElements
    {
        internal static T[] ToArray<T>(int count, Func<int, T> element)
        {
            T[] elements = new T[count];
            for (int i = 0; i < count; ++i)
                elements[i] = element(i);
            return elements;
        }
    }
}
