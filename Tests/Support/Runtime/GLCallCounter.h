#pragma once

#include <string>
#include <vector>

// Counts, per GL entry point, the calls that reach the GL driver while it lives. Every runtime
// test program is linked with its GL functions wrapped (Tests/CMakeLists.txt): each call, from
// the engine, the shell or the test itself, is counted by the counter alive now and then
// forwarded to Mesa, so counted calls still draw. One counter counts at a time; a nested one
// counts until it dies, and the outer one goes on after it.
class GLCallCounter
{
public:
    GLCallCounter();
    ~GLCallCounter();
    GLCallCounter(const GLCallCounter&) = delete;
    GLCallCounter& operator=(const GLCallCounter&) = delete;

    // Calls of the named entry point ("glEnable"); a name that is no GL entry point fails the
    // running test.
    int Count(const char* name) const;
    int Total() const;
    // The entry points called, in order.
    const std::vector<const char*>& Calls() const { return m_Calls; }
    // "glEnable x2, glDisable x1", for failure messages.
    std::string Summary() const;
    void Reset();

    // Called by the wrapped GL functions.
    static void Record(int entryPoint);

private:
    std::vector<int> m_Counts;
    std::vector<const char*> m_Calls;
    GLCallCounter* m_Outer;
};
