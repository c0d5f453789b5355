namespace VektuEngine
{
    // The plain entries of trees that a new layout event replaced, for the layout events to record
    // their controls into. A layout event records an entry per control; making them new every
    // frame left the collector a frame's worth of them to find, which cost a tree of plain
    // controls about as much as laying it out. Only trees no cache points at any more are given
    // back.
    internal static class GUILayoutEntryPool
    {
        static readonly GUILayoutEntryList s_Free = new GUILayoutEntryList();

        // An entry as new GUILayoutEntry(minWidth, maxWidth, minHeight, maxHeight, style, options)
        // would be.
        internal static GUILayoutEntry Take(float minWidth, float maxWidth, float minHeight, float maxHeight,
                                            GUIStyle style, GUILayoutOption[] options)
        {
            if (s_Free.Count == 0)
                return new GUILayoutEntry(minWidth, maxWidth, minHeight, maxHeight, style, options);
            GUILayoutEntry entry = s_Free.TakeLast();
            entry.Record(minWidth, maxWidth, minHeight, maxHeight, style);
            entry.ApplyOptions(options);
            return entry;
        }

        // Every plain entry of the tree, its groups' included. Entries of other kinds, and the
        // groups, keep state of their own and are left to the collector.
        internal static void GiveBack(GUILayoutGroup root)
        {
            GUILayoutEntryList.Slot[] children = root.entries.slots;
            int count = root.entries.Count;
            for (int i = 0; i < count; ++i)
            {
                GUILayoutEntry child = children[i].entry;
                if (ReferenceEquals(child.GetType(), typeof(GUILayoutEntry)))
                    s_Free.Add(child);
                else
                {
                    GUILayoutGroup group = child as GUILayoutGroup;
                    if (group != null)
                        GiveBack(group);
                }
            }
        }
    }
}
