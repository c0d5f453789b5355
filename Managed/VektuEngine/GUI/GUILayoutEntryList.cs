using System;
using System.Runtime.CompilerServices;

namespace VektuEngine
{
    // Layout entries in the order they were added. The layout passes read every entry of every
    // group twice per axis; they index the array itself, as the runtime does not inline the
    // generic list's indexer. The array holds the entries in structs, which the runtime stores
    // without the type check of a store into an array of a class that may have subclasses.
    internal sealed class GUILayoutEntryList
    {
        internal struct Slot
        {
            public GUILayoutEntry entry;
        }

        const int kFirstCapacity = 4;
        static readonly Slot[] s_NoSlots = new Slot[0];

        Slot[] m_Slots = s_NoSlots;
        int m_Count;

        public int Count { get { return m_Count; } }

        // The storage: the first Count slots hold the entries.
        public Slot[] slots { get { return m_Slots; } }

        public GUILayoutEntry this[int index]
        {
            get
            {
                if ((uint)index >= (uint)m_Count)
                    throw new ArgumentOutOfRangeException("index", "Entry " + index + " of " + m_Count + ".");
                return m_Slots[index].entry;
            }
        }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public void Add(GUILayoutEntry entry)
        {
            if (m_Count == m_Slots.Length)
                Array.Resize(ref m_Slots, m_Count == 0 ? kFirstCapacity : m_Count * 2);
            m_Slots[m_Count++].entry = entry;
        }

        // Empty, the storage kept for the entries to come.
        public void Clear()
        {
            Array.Clear(m_Slots, 0, m_Count);
            m_Count = 0;
        }

        // The last entry, taken out of the list; the list must not be empty.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public GUILayoutEntry TakeLast()
        {
            GUILayoutEntry entry = m_Slots[--m_Count].entry;
            m_Slots[m_Count].entry = null;
            return entry;
        }
    }
}
