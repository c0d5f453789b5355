/*
 * Keeps one process-wide factory and calls it for each new motion manager; while none is set,
 * callers get null.
 */
#include "Platform/Devices/MotionManager.h"

namespace platform
{
namespace
{
MotionManagerFactory gMotionManagerFactory = nullptr;
} // namespace

std::unique_ptr<MotionManager> CreateMotionManager()
{
    return gMotionManagerFactory != nullptr ? gMotionManagerFactory() : nullptr;
}

void SetMotionManagerFactory(MotionManagerFactory factory)
{
    gMotionManagerFactory = factory;
}
} // namespace platform
