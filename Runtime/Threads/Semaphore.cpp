/*
 * Wraps an unnamed POSIX semaphore for the threads of one process. Each signal adds one to the
 * count and each completed wait takes one off, so a signal sent before the wait is not lost.
 */
#include "Runtime/Threads/Semaphore.h"

#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <cerrno>

namespace
{
void ReportSemaphoreFailure(const char* operation)
{
    // Reads errno, so call this directly after the failing call.
    ErrorString(Format("Failed to %s a semaphore (errno:%d)\n", operation, errno));
}
} // namespace

Semaphore::Semaphore(int)
{
    if (sem_init(&m_Semaphore, 0, 0) != 0)
        ReportSemaphoreFailure("open");
}

Semaphore::~Semaphore()
{
    if (sem_destroy(&m_Semaphore) != 0)
        ReportSemaphoreFailure("close");
}

void Semaphore::Signal()
{
    if (sem_post(&m_Semaphore) != 0)
        ReportSemaphoreFailure("post to");
}

void Semaphore::WaitForSignal()
{
    int result;
    // A signal handler interrupting the wait is not a failure: wait again.
    while ((result = sem_wait(&m_Semaphore)) != 0 && errno == EINTR)
    {
    }
    if (result != 0)
        ReportSemaphoreFailure("wait on");
}
