using System.Collections.Generic;
using VektuTesting;

namespace GameParleyTests
{
    // The served set answers like HashSet<int> for IDs of either sign, 0, strides that share
    // their low bits, and more IDs than it was sized for; so does one cleared for another pass.
    public class InstanceIDSetTests
    {
        struct Case
        {
            public string Name;
            public int Expected;
            public int[] Ids;
        }

        static readonly Case[] cases =
        {
            new Case {Name = "empty table, zero and repeats", Expected = 0, Ids = new[] {0, 5, 0, -5, 5, int.MinValue, int.MaxValue}},
            new Case {Name = "sequential negative IDs", Expected = 100, Ids = Strided(100, -2000, -1)},
            new Case {Name = "a stride of 1024", Expected = 64, Ids = Strided(64, 1024, 1024)},
            new Case {Name = "ten times more than sized for", Expected = 8, Ids = Strided(80, -400, 10)},
        };

        static int[] Strided(int count, int start, int stride)
        {
            var ids = new int[count];
            for (int i = 0; i < count; i++)
                ids[i] = start + i * stride;
            return ids;
        }

        static void AnswersLikeAHashSet(string name, InstanceIDSet set, int[] ids)
        {
            var reference = new HashSet<int>();
            // Every ID twice: the second pass finds each one present.
            for (int pass = 0; pass < 2; pass++)
                foreach (int id in ids)
                    Assert.AreEqual(reference.Add(id), set.Add(id), name + ": ID " + id + " in pass " + pass);
            Assert.AreEqual(reference.Count, set.Count, name + ": count");
        }

        [Test]
        public void TheSetAnswersLikeAHashSet()
        {
            foreach (Case c in cases)
                AnswersLikeAHashSet(c.Name, new InstanceIDSet(c.Expected), c.Ids);
        }

        // One set through every case twice, cleared before each: sizes that keep the table and
        // sizes that change it, zero held over from the case before, a grown table.
        [Test]
        public void AClearedSetAnswersLikeANewOne()
        {
            var set = new InstanceIDSet(0);
            for (int round = 0; round < 2; round++)
                foreach (Case c in cases)
                {
                    set.Clear(c.Expected);
                    AnswersLikeAHashSet("cleared, " + c.Name, set, c.Ids);
                }
        }
    }
}
