// The internal calls of AnimationScriptProbe.cs: the managed tests run an animation component's
// update at a time of their choice, as the animation manager runs it each frame.
#include "Runtime/Animation/Animation.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"

#include <iterator>

namespace
{
void RunTo(MonoObject* animation, double time)
{
    GetTimeManager().SetTime(time);
    Reference<Animation>(animation).GetReference().UpdateAnimation(time);
}

void SetTime(double time)
{
    GetTimeManager().SetTime(time);
}

VEKTU_TEST_PROBE_REGISTRAR(Animation, AnimationScriptProbe, RunTo, RunTo)
VEKTU_TEST_PROBE_REGISTRAR(Animation, AnimationScriptProbe, SetTime, SetTime)
const InternalCallRegistrar kAnimationScriptProbesRegistrars[] = {
    Register_VektuTests_Animation_AnimationScriptProbe_RunTo,
    Register_VektuTests_Animation_AnimationScriptProbe_SetTime,
};
const BindingUnit kAnimationScriptProbesUnit = {"AnimationScriptProbes",
                                                kAnimationScriptProbesRegistrars,
                                                std::size(kAnimationScriptProbesRegistrars)};
const ManagedTestBindingUnit gAnimationScriptProbes(kAnimationScriptProbesUnit);
} // namespace
