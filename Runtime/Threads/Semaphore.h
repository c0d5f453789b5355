#pragma once

#include <semaphore.h>

// A counting semaphore that starts at 0. Failures are logged and the call carries on.
class Semaphore
{
public:
    // The argument is not used: every semaphore starts at 0.
    explicit Semaphore(int unused = 0);
    ~Semaphore();
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    void Signal();
    void WaitForSignal();

private:
    sem_t m_Semaphore;
};
