using System.Collections.Generic;
using VektuTesting;

namespace GameParleyTests
{
    // The served set answers like HashSet<int> for IDs of either sign, 0, strides that share
    // their low bits, and more IDs than it was sized for.
    public class InstanceIDSetTests
    {
        static int[] Strided(int count, int start, int stride)
        {
            var ids = new int[count];
            for (int i = 0; i < count; i++)
                ids[i] = start + i * stride;
            return ids;
        }

        static void AnswersLikeAHashSet(string name, int expected, int[] ids)
        {
            var set = new InstanceIDSet(expected);
            var reference = new HashSet<int>();
            // Every ID twice: the second pass finds each one present.
            for (int pass = 0; pass < 2; pass++)
                foreach (int id in ids)
                    Assert.AreEqual(reference.Add(id), set.Add(id), name + ": ID " + id + " in pass " + pass);
        }

        [Test]
        public void TheSetAnswersLikeAHashSet()
        {
            AnswersLikeAHashSet("empty table, zero and repeats", 0, new[] {0, 5, 0, -5, 5, int.MinValue, int.MaxValue});
            AnswersLikeAHashSet("sequential negative IDs", 100, Strided(100, -2000, -1));
            AnswersLikeAHashSet("a stride of 1024", 64, Strided(64, 1024, 1024));
            AnswersLikeAHashSet("ten times more than sized for", 8, Strided(80, -400, 10));
        }
    }
}
