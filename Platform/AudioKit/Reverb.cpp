/*
 * Implements the calls on 3D reverbs and the two calculations behind them, the weight at a
 * distance and the clamping of properties. A call is first passed to EnterCall, whose fault ends
 * it, and then works on the live object inside WithSystem or WithObject; the simple getters go
 * through GetOfObject. The setters check their input before storing it, because ReverbSend reads
 * the stored state for each block and the effect computes with it unchecked.
 */
#include "Platform/AudioKit/AudioKit.h"

#include "Platform/AudioKit/CallRecord.h"
#include "Platform/AudioKit/KitArguments.h"
#include "Platform/AudioKit/ReverbState.h"
#include "Platform/AudioKit/SystemState.h"

#include <algorithm>
#include <cmath>

namespace audiokit
{
using namespace detail;

namespace
{
// What a new reverb sounds like until setProperties is called. The values match the fields by
// position alone, so moving or adding a field in ReverbProperties would shift them.
const ReverbProperties kGenericRoom = {0,     0,       1.0F,   -1000,  -100,   0,      1.49F,
                                       0.83F, 1.0F,    -2602,  0.007F, 200,    0.011F, 0.25F,
                                       0.0F,  5000.0F, 250.0F, 100.0F, 100.0F, 0x3Fu};

// This has to come before clamping: std::clamp hands a NaN back unchanged, since its comparisons
// are all false, and a NaN in the reverb's feedback would never die out.
bool AreFinite(const ReverbProperties& p)
{
    const float values[] = {p.environmentDiffusion, p.decayTime,        p.decayHFRatio,
                            p.decayLFRatio,         p.reflectionsDelay, p.reverbDelay,
                            p.modulationTime,       p.modulationDepth,  p.hfReference,
                            p.lfReference,          p.diffusion,        p.density};
    return std::all_of(std::begin(values), std::end(values),
                       [](float value) { return std::isfinite(value); });
}
} // namespace

namespace detail
{
ReverbImpl::ReverbImpl()
    : properties(kGenericRoom)
{
}

// Full within minDistance, none from maxDistance on, and a straight fade between: with 10 and 30,
// a listener at 15 gets (30 - 15) / 20 = 0.75.
float ReverbImpl::WeightAt(const Vector3& listener) const
{
    const float dx = listener.x - position.x;
    const float dy = listener.y - position.y;
    const float dz = listener.z - position.z;
    const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (distance <= minDistance)
        return 1.0F;
    // Together with the test above, this catches every distance when both limits are equal, so the
    // division below never has a zero divisor. A new reverb has both at 0 and is heard only
    // exactly at its position.
    if (distance >= maxDistance)
        return 0.0F;
    return (maxDistance - distance) / (maxDistance - minDistance);
}

// Out-of-range values are moved to the nearest limit. The fields not listed here pass through as
// given.
ReverbProperties ClampedReverbProperties(const ReverbProperties& given)
{
    ReverbProperties p = given;
    p.room = std::clamp(p.room, -10000, 0);
    p.roomHF = std::clamp(p.roomHF, -10000, 0);
    p.roomLF = std::clamp(p.roomLF, -10000, 0);
    // The lower limit matters to the comb feedback, which divides by the decay time.
    p.decayTime = std::clamp(p.decayTime, 0.1F, 20.0F);
    p.decayHFRatio = std::clamp(p.decayHFRatio, 0.1F, 2.0F);
    p.reflections = std::clamp(p.reflections, -10000, 1000);
    p.reflectionsDelay = std::clamp(p.reflectionsDelay, 0.0F, 0.3F);
    p.reverb = std::clamp(p.reverb, -10000, 2000);
    // With the reflections delay limited to 0.3 s, this keeps both delays together at 0.4 s,
    // within the effect's pre-delay line.
    p.reverbDelay = std::clamp(p.reverbDelay, 0.0F, 0.1F);
    p.hfReference = std::clamp(p.hfReference, 20.0F, 20000.0F);
    p.lfReference = std::clamp(p.lfReference, 20.0F, 1000.0F);
    p.diffusion = std::clamp(p.diffusion, 0.0F, 100.0F);
    p.density = std::clamp(p.density, 0.0F, 100.0F);
    return p;
}
} // namespace detail

Result System::createReverb(Reverb* reverb) const
{
    if (Result fault = EnterCall("System::createReverb", *this, reverb))
        return fault;
    // Cleared before the later checks, so a failure from here on leaves the caller an empty handle
    // and not an old one.
    if (reverb != nullptr)
        *reverb = Reverb();
    return WithSystem(*this,
                      [&](SystemImpl& system)
                      {
                          // Tested before the pointer: on an uninitialized system a null argument
                          // still reports kResultUninitialized.
                          if (!system.initialized)
                              return kResultUninitialized;
                          if (reverb == nullptr)
                              return kResultInvalidParameter;
                          ReverbImpl* made = new ReverbImpl();
                          // A failed allocation and a failed Add share this path, as deleting null
                          // does nothing. The handle is made only after Add has been given the
                          // slot and generation.
                          if (made == nullptr ||
                              !system.reverbs.Add(made, &made->slot, &made->generation))
                          {
                              delete made;
                              return kResultOutOfMemory;
                          }
                          *reverb = system.HandleOf(*made);
                          return kResultOK;
                      });
}

Result Reverb::release() const
{
    if (Result fault = EnterCall("Reverb::release", *this))
        return fault;
    return WithObject(*this,
                      [&](SystemImpl& system, ReverbImpl& reverb)
                      {
                          system.ReleaseReverb(reverb);
                          return kResultOK;
                      });
}

Result Reverb::setActive(bool active) const
{
    if (Result fault = EnterCall("Reverb::setActive", *this, active))
        return fault;
    return WithObject(*this,
                      [&](SystemImpl&, ReverbImpl& reverb)
                      {
                          // An inactive reverb weighs nothing but still exists, so ReverbSend
                          // keeps running and the tail rings out. When no reverb is left in the
                          // system, the tail stops at once.
                          reverb.active = active;
                          return kResultOK;
                      });
}

Result Reverb::getActive(bool* active) const
{
    return GetOfObject("Reverb::getActive", *this, active,
                       [&](SystemImpl&, ReverbImpl& reverb) { return reverb.active; });
}

Result Reverb::set3DAttributes(const Vector3* position, float minDistance, float maxDistance) const
{
    if (Result fault =
            EnterCall("Reverb::set3DAttributes", *this, position, minDistance, maxDistance))
        return fault;
    return WithObject(*this,
                      [&](SystemImpl&, ReverbImpl& reverb)
                      {
                          // Everything is checked before anything is stored, so a refused call
                          // changes nothing. The finite tests are needed beside the comparisons,
                          // because a NaN distance would pass both of those. Refusing a maximum
                          // below the minimum keeps WeightAt's fade the right way round.
                          if ((position != nullptr && !IsFinite(position)) ||
                              !IsFinite(minDistance) || !IsFinite(maxDistance) ||
                              minDistance < 0.0F || maxDistance < minDistance)
                              return kResultInvalidParameter;
                          // A null position keeps the old one, so the distances can be changed
                          // alone.
                          if (position != nullptr)
                              reverb.position = *position;
                          reverb.minDistance = minDistance;
                          reverb.maxDistance = maxDistance;
                          return kResultOK;
                      });
}

Result Reverb::get3DAttributes(Vector3* position, float* minDistance, float* maxDistance) const
{
    if (Result fault =
            EnterCall("Reverb::get3DAttributes", *this, position, minDistance, maxDistance))
        return fault;
    return WithObject(*this,
                      [&](SystemImpl&, ReverbImpl& reverb)
                      {
                          // Each output is optional; a null one is skipped and the call still
                          // succeeds.
                          if (position != nullptr)
                              *position = reverb.position;
                          if (minDistance != nullptr)
                              *minDistance = reverb.minDistance;
                          if (maxDistance != nullptr)
                              *maxDistance = reverb.maxDistance;
                          return kResultOK;
                      });
}

Result Reverb::setProperties(const ReverbProperties* properties) const
{
    if (Result fault = EnterCall("Reverb::setProperties", *this, properties))
        return fault;
    return WithObject(*this,
                      [&](SystemImpl&, ReverbImpl& reverb)
                      {
                          if (properties == nullptr || !AreFinite(*properties))
                              return kResultInvalidParameter;
                          // Finite values out of range are not refused: a room of 500 is stored as
                          // 0, and getProperties then gives back 0.
                          reverb.properties = ClampedReverbProperties(*properties);
                          return kResultOK;
                      });
}

Result Reverb::getProperties(ReverbProperties* properties) const
{
    return GetOfObject("Reverb::getProperties", *this, properties,
                       [&](SystemImpl&, ReverbImpl& reverb) { return reverb.properties; });
}
} // namespace audiokit
