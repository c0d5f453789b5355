// Native sides of VektuTests.Clock.TimeProbe: the time manager on a clock the tests advance, and
// its frame steps. The object model (with the time manager in its slot) comes up first.
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"
#include "Tests/Support/Runtime/ManualRealtimeClock.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <gtest/gtest.h>

namespace
{
class ObjectModelEnvironment : public testing::Environment
{
public:
    void SetUp() override { InitializeObjectModelForTests(); }
};
testing::Environment* const kObjectModel =
    testing::AddGlobalTestEnvironment(new ObjectModelEnvironment);

ManualRealtimeClock gClock(100.0);

// Time starts again at 0 on the manual clock.
void RestartTime()
{
    GetTimeManager().SetRealtimeClock(&gClock);
    GetTimeManager().ResetTime();
}

void AdvanceRealTime(double seconds)
{
    gClock.now += seconds;
}

void UpdateTime()
{
    GetTimeManager().Update();
}

void FinishLevelLoad()
{
    GetTimeManager().DidFinishLoadingLevel();
}

#define VEKTU_PROBE_REGISTRAR(member) VEKTU_TEST_PROBE_REGISTRAR(Clock, TimeProbe, member, member)

VEKTU_TEST_PROBE_REGISTRAR(Clock, TimeProbe, Restart, RestartTime)
VEKTU_PROBE_REGISTRAR(AdvanceRealTime)
VEKTU_TEST_PROBE_REGISTRAR(Clock, TimeProbe, Frame, UpdateTime)
VEKTU_PROBE_REGISTRAR(FinishLevelLoad)
#undef VEKTU_PROBE_REGISTRAR

const InternalCallRegistrar kTimeProbesRegistrars[] = {
    Register_VektuTests_Clock_TimeProbe_Restart,
    Register_VektuTests_Clock_TimeProbe_AdvanceRealTime,
    Register_VektuTests_Clock_TimeProbe_Frame,
    Register_VektuTests_Clock_TimeProbe_FinishLevelLoad,
};
const BindingUnit kTimeProbeUnit = {"TimeProbes", kTimeProbesRegistrars,
                                    std::size(kTimeProbesRegistrars)};
const ManagedTestBindingUnit gTimeProbes(kTimeProbeUnit);
} // namespace
