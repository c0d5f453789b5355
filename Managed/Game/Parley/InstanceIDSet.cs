using System.Runtime.CompilerServices;

// The instance IDs one pass over found objects has served: open addressing in a power-of-two
// table kept at most half full. A message reaches every scripted game object through it, and
// HashSet<int> spent more on its comparer's calls than the set's own work.
internal sealed class InstanceIDSet
{
    // 0 marks an empty slot; an ID of 0 is kept aside.
    int[] slots;
    int shift;
    int count;
    bool hasZero;

    public InstanceIDSet(int expected)
    {
        Allocate(expected);
    }

    public int Count
    {
        get { return hasZero ? count + 1 : count; }
    }

    // Empties the set for another pass of that many IDs. A table of the size a new set would
    // have is kept: clearing it costs less than allocating one and collecting it later.
    public void Clear(int expected)
    {
        hasZero = false;
        if (slots.Length != 1 << TableBits(expected))
        {
            Allocate(expected);
            return;
        }
        System.Array.Clear(slots, 0, slots.Length);
        count = 0;
    }

    static int TableBits(int expected)
    {
        int bits = 2;
        while ((1 << bits) < expected * 2)
            ++bits;
        return bits;
    }

    void Allocate(int expected)
    {
        int bits = TableBits(expected);
        slots = new int[1 << bits];
        shift = 32 - bits;
        count = 0;
    }

    // True when the ID was not in the set yet. Taken into the caller: a send adds once per script.
    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    public bool Add(int id)
    {
        if (id == 0)
        {
            bool added = !hasZero;
            hasZero = true;
            return added;
        }
        if ((count + 1) * 2 > slots.Length)
            Grow();
        return Insert(id);
    }

    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    bool Insert(int id)
    {
        int mask = slots.Length - 1;
        // Fibonacci hashing: sequential and strided IDs spread over the table alike.
        int slot = (int)(unchecked((uint)id * 2654435769u) >> shift);
        while (slots[slot] != 0)
        {
            if (slots[slot] == id)
                return false;
            slot = (slot + 1) & mask;
        }
        slots[slot] = id;
        ++count;
        return true;
    }

    void Grow()
    {
        int[] old = slots;
        Allocate(old.Length);
        foreach (int id in old)
        {
            if (id != 0)
                Insert(id);
        }
    }
}
