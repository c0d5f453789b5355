#include "Runtime/Input/TimeManager.h"

// The clocks are not built yet: until they are, no time passes between frames.
float TimeManager::GetDeltaTime() const
{
    return 0.0F;
}

TimeManager& GetTimeManager()
{
    static TimeManager manager;
    return manager;
}
