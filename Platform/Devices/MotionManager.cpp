#include "Platform/Devices/MotionManager.h"

namespace platform
{
namespace
{
MotionManagerFactory gFactory = nullptr;
} // namespace

std::unique_ptr<MotionManager> CreateMotionManager()
{
    return gFactory != nullptr ? gFactory() : nullptr;
}

void SetMotionManagerFactory(MotionManagerFactory factory)
{
    gFactory = factory;
}
} // namespace platform
