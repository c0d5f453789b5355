/*
 * Lets a touch script look for GUI controls, wait for log messages and end the run. While the host
 * lives, the log observer forwards each message to it through a global pointer, and the GUI
 * records its controls. Messages go into a bounded queue guarded by a mutex, and a running count
 * of them lets a script ask only about what came after a certain point.
 */
#include "Classes/TouchScriptRunHost.h"

#include "Runtime/GUI/GUIControlRecord.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/LogObserver.h"

#include <atomic>
#include <cstdio>
#include <utility>

namespace
{
std::atomic<TouchScriptRunHost*> gHost{nullptr};

void ObserveLog(const std::string& message)
{
    if (TouchScriptRunHost* host = gHost.load())
        host->Log(message);
}
} // namespace

TouchScriptRunHost::TouchScriptRunHost(std::function<double()> seconds,
                                       std::function<float()> screenScale,
                                       std::function<void()> terminate)
    : m_Seconds(std::move(seconds))
    , m_ScreenScale(std::move(screenScale))
    , m_Terminate(std::move(terminate))
{
    // Set before the observer is registered, so that the first message already finds its host; the
    // destructor undoes the steps in reverse.
    gHost.store(this);
    RegisterLogObserver(ObserveLog);
    SetGUIControlRecordEnabled(true);
}

TouchScriptRunHost::~TouchScriptRunHost()
{
    SetGUIControlRecordEnabled(false);
    RegisterLogObserver(nullptr);
    gHost.store(nullptr);
}

bool TouchScriptRunHost::FindControl(const std::string& text, bool after, float* x, float* y)
{
    Vector2f centre;
    if (!FindGUIControl(text, after, &centre))
        return false;
    const float scale = m_ScreenScale();
    // At scale 2 a control centred at pixel 300 is reported at point 150; a scale of 0 or less
    // leaves pixels unchanged.
    const float pointsPerPixel = scale > 0.0F ? 1.0F / scale : 1.0F;
    *x = centre.x * pointsPerPixel;
    *y = centre.y * pointsPerPixel;
    return true;
}

void TouchScriptRunHost::Log(const std::string& message)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Messages.push_back(message);
    if (m_Messages.size() > kKeptMessages)
    {
        m_Messages.pop_front();
        ++m_Dropped;
    }
}

size_t TouchScriptRunHost::GetLoggedCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Dropped + m_Messages.size();
}

bool TouchScriptRunHost::LoggedSince(size_t since, const std::string& text) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Turns a running count into a queue index: with 10 dropped, 12 starts at index 2, while 4
    // starts at 0 because those messages are gone.
    for (size_t index = since > m_Dropped ? since - m_Dropped : 0; index < m_Messages.size();
         ++index)
    {
        if (m_Messages[index].find(text) != std::string::npos)
            return true;
    }
    return false;
}

void TouchScriptRunHost::Stop(int status, const std::string& error)
{
    if (status != 0)
    {
        m_ExitStatus = status;
        std::fprintf(stderr, "VEKTU_TOUCH_SCRIPT: %s\n", error.c_str());
        ErrorString("VEKTU_TOUCH_SCRIPT: " + error);
    }
    // Runs for status 0 as well, which ends the application without an error.
    m_Terminate();
}
