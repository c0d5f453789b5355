#pragma once

// Lets code that calls out of the engine (into scripts, to message handlers) while it works on an
// object learn whether the object was destroyed meanwhile, without reading it: the object owns a
// watch, and its destruction marks every guard of that watch still alive on the stack. Guards
// nest; each belongs to the thread whose stack holds it, as the object does while it is worked on.
class DestructionWatch
{
public:
    class Guard
    {
    public:
        // Out of line: a guard on the stack linked into an object's watch is what the compiler's
        // dangling-pointer check sees when it inlines this, though the guard unlinks itself.
        explicit Guard(DestructionWatch& watch);
        ~Guard();
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

        bool IsDestroyed() const { return m_Destroyed; }

    private:
        friend class DestructionWatch;
        DestructionWatch& m_Watch;
        Guard* m_Outer;
        bool m_Destroyed = false;
    };

    DestructionWatch() = default;
    DestructionWatch(const DestructionWatch&) = delete;
    DestructionWatch& operator=(const DestructionWatch&) = delete;
    ~DestructionWatch()
    {
        for (Guard* guard = m_Guards; guard != nullptr; guard = guard->m_Outer)
            guard->m_Destroyed = true;
    }

private:
    Guard* m_Guards = nullptr;
};
