using System.Collections;

namespace VektuBench.Notifications
{
    // The script side of the payload pair: the same 200 entries as the native payload, 50 groups
    // of four, built into Hashtables from the same values, the texts made anew as the conversion
    // makes them.
    public static class PayloadBench
    {
        public const int Groups = 50;
        static Hashtable s_Last;

        public static void Build()
        {
            var payload = new Hashtable();
            for (int i = 0; i < Groups; ++i)
            {
                var group = new Hashtable();
                group.Add(string.Concat("name"), string.Concat("item ", i.ToString()));
                group.Add(string.Concat("count"), i);
                group.Add(string.Concat("score"), i * 0.5);
                group.Add(string.Concat("big"), (long)i << 33);
                payload.Add(string.Concat("group", i.ToString()), group);
            }
            s_Last = payload;
        }

        public static int lastCount
        {
            get { return s_Last == null ? -1 : s_Last.Count; }
        }
    }
}
