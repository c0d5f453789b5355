using System.Runtime.CompilerServices;

namespace VektuEngine
{
    // The plain entries and plain groups of trees that a new layout event replaced, for the layout
    // events to record into. A layout event records an entry per control and a group per layout
    // group; making them new every frame left the collector a frame's worth of them to find, which
    // cost a tree of plain controls about as much as laying it out. Only trees no cache points at
    // any more are given back.
    internal static class GUILayoutEntryPool
    {
        static readonly GUILayoutEntryList s_FreeEntries = new GUILayoutEntryList();
        static readonly GUILayoutEntryList s_FreeGroups = new GUILayoutEntryList();

        // An entry as new GUILayoutEntry(minWidth, maxWidth, minHeight, maxHeight, style, options)
        // would be. Every recorded control passes through this, the entry's Record and the group's
        // Add; they are inlined, as a call costs the runtime more than their work.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        internal static GUILayoutEntry Take(float minWidth, float maxWidth, float minHeight, float maxHeight,
                                            GUIStyle style, GUILayoutOption[] options)
        {
            if (s_FreeEntries.Count == 0)
                return new GUILayoutEntry(minWidth, maxWidth, minHeight, maxHeight, style, options);
            GUILayoutEntry entry = s_FreeEntries.TakeLast();
            entry.Record(minWidth, maxWidth, minHeight, maxHeight, style);
            if (options != null)
                entry.ApplyOptions(options);
            return entry;
        }

        // A group as new GUILayoutGroup() would be.
        internal static GUILayoutGroup TakeGroup()
        {
            if (s_FreeGroups.Count == 0)
                return new GUILayoutGroup();
            GUILayoutGroup group = (GUILayoutGroup)s_FreeGroups.TakeLast();
            group.Clear();
            return group;
        }

        // The tree's plain entries and groups, the root included. Entries of other kinds keep
        // state of their own and are left to the collector, with their children.
        internal static void GiveBack(GUILayoutGroup root)
        {
            GUILayoutEntryList.Slot[] children = root.entries.slots;
            int count = root.entries.Count;
            for (int i = 0; i < count; ++i)
            {
                GUILayoutEntry child = children[i].entry;
                if (ReferenceEquals(child.GetType(), typeof(GUILayoutEntry)))
                    s_FreeEntries.Add(child);
                else if (ReferenceEquals(child.GetType(), typeof(GUILayoutGroup)))
                    GiveBack((GUILayoutGroup)child);
            }
            if (ReferenceEquals(root.GetType(), typeof(GUILayoutGroup)))
                s_FreeGroups.Add(root);
        }
    }
}
