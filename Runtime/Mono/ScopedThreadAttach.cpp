#include "Runtime/Mono/ScopedThreadAttach.h"

#include "Runtime/Threads/Mutex.h"

#include <pthread.h>

// The collector's thread table and the runtime's thread record, exported by its Boehm build.
extern "C"
{
    void* GC_lookup_thread(pthread_t thread);
    void GC_delete_thread(pthread_t thread);
    void GC_lock();
    extern pthread_mutex_t GC_allocate_ml;
    void* mono_thread_info_current_unchecked();
}

namespace
{
// The runtime joins the threads it makes with a plain join, so the collector keeps each one's
// entry after its exit. A new thread that reuses such a thread's stack has its id, and the
// collector then takes the attaching thread for an old one and never sets up its allocation
// state: its first allocation crashes. A thread the runtime does not know yet owns no entry, so
// every one under its id (each earlier thread on that stack left one) is a leftover.
void ForgetEndedThreadOfTheSameId()
{
    if (mono_thread_info_current_unchecked() != nullptr)
        return;
    GC_lock();
    while (GC_lookup_thread(pthread_self()) != nullptr)
        GC_delete_thread(pthread_self());
    pthread_mutex_unlock(&GC_allocate_ml);
}

struct AttachedThread
{
    Thread::ThreadID thread;
    MonoThread* monoThread;
    int attachCount;
};

AttachedThread gAttachedThreads[kMaxAttachedMonoThreads];

Mutex& AttachedThreadsMutex()
{
    static Mutex mutex;
    return mutex;
}

AttachedThread* FindAttachedThread(Thread::ThreadID thread)
{
    for (AttachedThread& entry : gAttachedThreads)
        if (entry.attachCount > 0 && pthread_equal(entry.thread, thread))
            return &entry;
    return nullptr;
}

AttachedThread* FindFreeEntry()
{
    for (AttachedThread& entry : gAttachedThreads)
        if (entry.attachCount == 0)
            return &entry;
    return nullptr;
}
} // namespace

MonoThread* AttachNativeThread(MonoDomain* domain)
{
    ForgetEndedThreadOfTheSameId();
    return mono_thread_attach(domain);
}

Thread::ThreadID AttachMonoThread(MonoDomain* domain)
{
    Mutex::AutoLock lock(AttachedThreadsMutex());
    const Thread::ThreadID current = Thread::GetCurrentThreadID();
    if (AttachedThread* entry = FindAttachedThread(current))
    {
        ++entry->attachCount;
        return current;
    }
    AttachedThread* entry = FindFreeEntry();
    if (entry == nullptr)
        return 0;
    entry->thread = current;
    entry->monoThread = AttachNativeThread(domain);
    entry->attachCount = 1;
    return current;
}

bool DetachMonoThread(Thread::ThreadID)
{
    Mutex::AutoLock lock(AttachedThreadsMutex());
    AttachedThread* entry = FindAttachedThread(Thread::GetCurrentThreadID());
    if (entry == nullptr)
        return false;
    if (--entry->attachCount == 0)
    {
        mono_thread_detach(entry->monoThread);
        *entry = AttachedThread{};
    }
    return true;
}

// A thread the runtime made or attached itself (a script's own thread) has a current domain; it
// must never be detached from under the managed code that called in.
ScopedThreadAttach::ScopedThreadAttach(MonoDomain* domain)
    : m_Thread(0)
    , m_OnMainThread(Thread::EqualsCurrentThreadID(Thread::mainThreadId))
    , m_KnownToRuntime(false)
{
    if (m_OnMainThread)
        return;
    Thread::ThreadID current = Thread::GetCurrentThreadID();
    bool attachedHere = false;
    {
        Mutex::AutoLock lock(AttachedThreadsMutex());
        attachedHere = FindAttachedThread(current) != nullptr;
    }
    m_KnownToRuntime = !attachedHere && mono_domain_get() != nullptr;
    if (!m_KnownToRuntime)
        m_Thread = AttachMonoThread(domain);
}

ScopedThreadAttach::~ScopedThreadAttach()
{
    if (m_Thread != 0)
        DetachMonoThread(m_Thread);
}

bool ScopedThreadAttach::IsAttached() const
{
    return m_OnMainThread || m_KnownToRuntime || m_Thread != 0;
}
