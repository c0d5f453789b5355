/*
 * Builds a recursive lock from a plain mutex, a depth and an owning thread. The mutex guards only
 * these fields and is free while a caller holds the lock, so other threads can still query or
 * wait.
 */
#include "Platform/AudioKit/MixerLock.h"

namespace audiokit
{
namespace detail
{
void MixerLock::Lock()
{
    std::unique_lock<std::mutex> guard(m_Mutex);
    const std::thread::id self = std::this_thread::get_id();
    if (m_Depth > 0 && m_Owner == self)
    {
        ++m_Depth;
        return;
    }
    // Waiting on the depth, not the owner, also covers spurious wakeups and another thread getting
    // in first.
    m_Released.wait(guard, [this] { return m_Depth == 0; });
    m_Owner = self;
    m_Depth = 1;
}

void MixerLock::Unlock()
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    if (--m_Depth == 0)
    {
        m_Owner = std::thread::id();
        m_Released.notify_all();
    }
}

bool MixerLock::HeldByThisThread() const
{
    return DepthOnThisThread() > 0;
}

int MixerLock::DepthOnThisThread() const
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    return m_Depth > 0 && m_Owner == std::this_thread::get_id() ? m_Depth : 0;
}
} // namespace detail
} // namespace audiokit
