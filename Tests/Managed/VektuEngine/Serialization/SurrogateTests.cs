using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;
using VektuEngine.Serialization;
using VektuTesting;

namespace VektuTests.Serialization
{
    public class SurrogateTests
    {
        static T RoundTrip<T>(T value)
        {
            var formatter = new BinaryFormatter();
            formatter.SurrogateSelector = new VektuSurrogateSelector();
            using (var stream = new MemoryStream())
            {
                formatter.Serialize(stream, value);
                stream.Position = 0;
                return (T)formatter.Deserialize(stream);
            }
        }

        static readonly StreamingContext kContext = new StreamingContext(StreamingContextStates.All);

        [Test]
        public void TheSelectorAnswersForListsAndDictionariesOnly()
        {
            var selector = new VektuSurrogateSelector();
            ISurrogateSelector chosen;
            foreach (Type type in new[] { typeof(int), typeof(ArrayList), typeof(HashSet<int>),
                                          typeof(KeyValuePair<int, int>) })
            {
                Assert.IsNull(selector.GetSurrogate(type, kContext, out chosen), type.Name);
                Assert.IsNull(chosen, type.Name);
            }

            ISerializationSurrogate ints = selector.GetSurrogate(typeof(List<int>), kContext, out chosen);
            Assert.IsTrue(ReferenceEquals(selector, chosen));
            Assert.IsTrue(ReferenceEquals(ints, selector.GetSurrogate(typeof(List<string>), kContext, out chosen)),
                          "one surrogate serves every list type");

            ISerializationSurrogate first =
                selector.GetSurrogate(typeof(Dictionary<string, int>), kContext, out chosen);
            ISerializationSurrogate second =
                selector.GetSurrogate(typeof(Dictionary<string, int>), kContext, out chosen);
            Assert.IsTrue(first is DictionarySerializationSurrogate<string, int>);
            Assert.IsFalse(ReferenceEquals(first, second), "a new surrogate per dictionary request");
            Assert.Throws<NotImplementedException>(() => selector.ChainSelector(null));
            Assert.Throws<NotImplementedException>(() => selector.GetNextSelector());
        }

        [Test]
        public void ListsRoundTrip()
        {
            Assert.AreSequenceEqual(new List<int> { 3, 1, 2 }, RoundTrip(new List<int> { 3, 1, 2 }));
            List<string> empty = RoundTrip(new List<string>());
            Assert.AreEqual(0, empty.Count);
            Assert.AreSequenceEqual(new List<string> { "a", null, "c" },
                                    RoundTrip(new List<string> { "a", null, "c" }));
        }

        // A list as the surrogate stores it, with any count and items.
        static SerializationInfo StoredList(int count, Array items)
        {
            var info = new SerializationInfo(typeof(List<int>), new FormatterConverter());
            info.AddValue("_size", count);
            info.AddValue("_items", items);
            info.AddValue("_version", 0);
            return info;
        }

        [Test]
        public void AListTakesAsManyItemsAsItsCount()
        {
            ISerializationSurrogate surrogate = ListSerializationSurrogate.Default;
            var restored = (List<int>)surrogate.SetObjectData(new List<int> { 9 },
                                                              StoredList(2, new[] { 4, 5, 6 }), kContext, null);
            Assert.AreSequenceEqual(new[] { 4, 5 }, restored, "a smaller count takes the first items");
            Assert.Throws<InvalidOperationException>(
                () => surrogate.SetObjectData(new List<int>(), StoredList(4, new[] { 4, 5, 6 }), kContext, null));
            var empty = (List<int>)surrogate.SetObjectData(new List<int> { 9 }, StoredList(0, null), kContext, null);
            Assert.AreEqual(0, empty.Count, "a new list, not the one given");

            var info = new SerializationInfo(typeof(ArrayList), new FormatterConverter());
            Assert.Throws<IndexOutOfRangeException>(
                () => surrogate.GetObjectData(new ArrayList(), info, kContext), "no element type");
            Assert.Throws<InvalidCastException>(
                () => surrogate.GetObjectData("no list", info, kContext));
        }

        [Test]
        public void DictionariesRoundTripWithTheirComparer()
        {
            var scores = new Dictionary<string, int>(StringComparer.OrdinalIgnoreCase) { { "Ann", 3 }, { "bob", 5 } };
            Dictionary<string, int> restored = RoundTrip(scores);
            Assert.AreEqual(2, restored.Count);
            Assert.AreEqual(5, restored["BOB"], "the comparer came back");

            var none = new Dictionary<string, int>(StringComparer.OrdinalIgnoreCase);
            Dictionary<string, int> empty = RoundTrip(none);
            Assert.AreEqual(0, empty.Count);
            empty["KEY"] = 1;
            Assert.IsTrue(empty.ContainsKey("key"), "an empty dictionary keeps its comparer too");
        }
    }
}
