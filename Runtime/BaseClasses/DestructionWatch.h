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
        explicit Guard(DestructionWatch& watch)
            : m_Watch(watch)
            , m_Outer(watch.m_Guards)
        {
            watch.m_Guards = this;
        }
        ~Guard()
        {
            if (!m_Destroyed)
                m_Watch.m_Guards = m_Outer;
        }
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
