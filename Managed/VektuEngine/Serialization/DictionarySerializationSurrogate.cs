using System.Collections.Generic;
using System.Runtime.Serialization;

namespace VektuEngine.Serialization
{
    // Stores a generic dictionary as the class library's dictionary stores itself, and restores it
    // as a new dictionary with the stored comparer and pairs, added in their stored order.
    public class DictionarySerializationSurrogate<TKey, TValue> : ISerializationSurrogate
    {
        // The names under which the class library's dictionary stores its comparer and pairs.
        const string kComparerKey = "Comparer";
        const string kPairsKey = "KeyValuePairs";
        // The version, the comparer and the table size come first; the pairs only when there are any.
        const int kMembersWithoutPairs = 3;

        public void GetObjectData(object obj, SerializationInfo info, StreamingContext context)
        {
            ((Dictionary<TKey, TValue>)obj).GetObjectData(info, context);
        }

        public object SetObjectData(object obj, SerializationInfo info, StreamingContext context,
                                    ISurrogateSelector selector)
        {
            var comparer = (IEqualityComparer<TKey>)info.GetValue(kComparerKey, typeof(object));
            var dictionary = new Dictionary<TKey, TValue>(comparer);
            if (info.MemberCount > kMembersWithoutPairs)
            {
                var pairs = (KeyValuePair<TKey, TValue>[])info.GetValue(kPairsKey, typeof(object));
                if (pairs != null)
                    foreach (KeyValuePair<TKey, TValue> pair in pairs)
                        dictionary.Add(pair.Key, pair.Value);
            }
            return dictionary;
        }
    }
}
