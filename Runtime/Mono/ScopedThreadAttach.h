#pragma once

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Threads/Thread.h"

// Attachment of threads other than the main thread to the script runtime, for threads that call
// into scripts now and then (audio callbacks, platform completion handlers). At most
// kMaxAttachedMonoThreads threads are attached this way at a time; nested attachments of one
// thread are counted, and the thread is detached when the last one ends. Managed code must not
// run on a thread whose attachment failed.

const int kMaxAttachedMonoThreads = 4;

// Attaches the calling thread, which the runtime did not make, to the domain: what every
// attachment of a thread of the engine or of a library goes through.
MonoThread* AttachNativeThread(MonoDomain* domain);

// Attaches the calling thread to the domain, or counts one more attachment when it is attached
// already. The calling thread's ID, or 0 when every entry is held by another thread.
Thread::ThreadID AttachMonoThread(MonoDomain* domain);
// Ends one attachment of the calling thread (the argument is not used); detaches it from the
// runtime with the last one. False when the calling thread is not attached this way.
bool DetachMonoThread(Thread::ThreadID thread);

// Attaches a thread other than the main thread for the lifetime of the scope, unless the runtime
// knows the thread already (a script's own thread), which it then leaves as it is.
class ScopedThreadAttach
{
public:
    explicit ScopedThreadAttach(MonoDomain* domain);
    ~ScopedThreadAttach();
    ScopedThreadAttach(const ScopedThreadAttach&) = delete;
    ScopedThreadAttach& operator=(const ScopedThreadAttach&) = delete;

    // False when this scope needed an attachment and the table was full.
    bool IsAttached() const;

private:
    Thread::ThreadID m_Thread;
    bool m_OnMainThread;
    bool m_KnownToRuntime;
};
