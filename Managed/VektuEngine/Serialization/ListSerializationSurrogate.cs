using System;
using System.Collections;
using System.Runtime.Serialization;

namespace VektuEngine.Serialization
{
    // Stores a generic list as its count, an array of its elements and a version of 0, and
    // restores it as a new list of the same type.
    public class ListSerializationSurrogate : ISerializationSurrogate
    {
        const string kCountKey = "_size";
        const string kItemsKey = "_items";
        const string kVersionKey = "_version";

        public static readonly ISerializationSurrogate Default = new ListSerializationSurrogate();

        public void GetObjectData(object obj, SerializationInfo info, StreamingContext context)
        {
            var list = (IList)obj;
            info.AddValue(kCountKey, list.Count);
            info.AddValue(kItemsKey, ArrayFromGenericList(list));
            info.AddValue(kVersionKey, 0);
        }

        // Takes at most the stored count of items; fewer items than the count is an error.
        public object SetObjectData(object obj, SerializationInfo info, StreamingContext context,
                                    ISurrogateSelector selector)
        {
            var list = (IList)Activator.CreateInstance(obj.GetType());
            int count = info.GetInt32(kCountKey);
            if (count == 0)
                return list;
            var items = (IEnumerable)info.GetValue(kItemsKey, typeof(IEnumerable));
            IEnumerator item = items.GetEnumerator();
            for (int i = 0; i < count; ++i)
            {
                if (!item.MoveNext())
                    throw new InvalidOperationException("The stored list holds fewer items than its count.");
                list.Add(item.Current);
            }
            return list;
        }

        // An array of the list's element type holding the list's items.
        static Array ArrayFromGenericList(IList list)
        {
            Type elementType = list.GetType().GetGenericArguments()[0];
            Array array = Array.CreateInstance(elementType, list.Count);
            list.CopyTo(array, 0);
            return array;
        }
    }
}
