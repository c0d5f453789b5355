using System.Collections.Generic;

namespace VektuTests.ScriptComponent
{
    // What the fixture scripts did, in order, for the native driver to compare.
    public static class Events
    {
        static readonly List<string> s_Events = new List<string>();

        public static void Add(string text)
        {
            s_Events.Add(text);
        }

        // Everything since the last call, separated by spaces.
        public static string Take()
        {
            string joined = string.Join(" ", s_Events.ToArray());
            s_Events.Clear();
            return joined;
        }
    }
}
