/*
 * Derives display-link intervals and render-thread sleeps from the shell's frame rate.
 */
#include "Classes/FramePump.h"

#include <algorithm>

int DisplayLinkFrameInterval(int targetFrameRate)
{
    const float rate = static_cast<float>(TargetFrameRateForShell(targetFrameRate));
    // A shell rate of 40 gives 1.5, cut to 1; above 60 the maximum prevents 0.
    return std::max(static_cast<int>(60.0 / static_cast<double>(rate)), 1);
}

double RenderThreadFrameDuration(int targetFrameRate)
{
    return 1.0 / static_cast<double>(static_cast<float>(TargetFrameRateForShell(targetFrameRate)));
}

double RenderThreadSleepTime(double frame, double elapsed)
{
    double rest = frame - elapsed;
    if (rest < -0.001)
        rest = 0.001;
    return rest > 0.0 ? rest : 0.0;
}
