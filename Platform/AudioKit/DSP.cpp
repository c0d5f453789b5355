/*
 * Creates effect units and carries out the public calls on them. A unit comes either from a
 * caller's description, with its own read callback, or from a built-in type, which goes through
 * the same creation path and then gains a built-in effect object. Parameters live in the unit with
 * their ranges, and the values are clamped both at creation and when set, so a stored value stays
 * within its range. Methods pass their arguments to EnterCall or GetOfObject first and then reach
 * the unit through its handle in a lambda.
 */
#include "Platform/AudioKit/AudioKit.h"

#include "Platform/AudioKit/CallRecord.h"
#include "Platform/AudioKit/KitArguments.h"
#include "Platform/AudioKit/Panning.h"
#include "Platform/AudioKit/SystemState.h"

#include <cstdio>

namespace audiokit
{
using namespace detail;

namespace
{
const int kMaximumParameters = 64;

// Checks what createDSP relies on before it copies anything: counts within limits, a parameter
// array whenever the count is above zero, and finite, ordered ranges. Zero channels and zero
// parameters are both allowed. A default outside its range also passes, because createDSP clamps
// it.
bool IsValidDescription(const DSPDescription& description)
{
    if (description.channels < 0 || description.channels > kMaximumChannels ||
        description.parameterCount < 0 || description.parameterCount > kMaximumParameters ||
        (description.parameterCount > 0 && description.parameters == nullptr))
        return false;
    for (int i = 0; i < description.parameterCount; ++i)
    {
        const DSPParameterDescription& parameter = description.parameters[i];
        // Finiteness is tested explicitly because a comparison with NaN is false, so the minimum
        // and maximum test alone would let NaN through.
        if (!IsFinite(parameter.minimum) || !IsFinite(parameter.maximum) ||
            !IsFinite(parameter.defaultValue) || parameter.minimum > parameter.maximum)
            return false;
    }
    return true;
}
} // namespace

Result System::createDSP(const DSPDescription* description, DSP* dsp) const
{
    if (Result fault = EnterCall("System::createDSP", *this, description, dsp))
        return fault;
    // The caller's handle is emptied before anything can fail below, so an error does not leave an
    // old handle looking like the new unit.
    if (dsp != nullptr)
        *dsp = DSP();
    return WithSystem(
        *this,
        [&](SystemImpl& system)
        {
            // An uninitialized system is reported ahead of bad arguments.
            if (!system.initialized)
                return kResultUninitialized;
            if (description == nullptr || dsp == nullptr || !IsValidDescription(*description))
                return kResultInvalidParameter;
            DSPUnit* effect = new DSPUnit();
            // One branch serves both failures, since deleting a null pointer does nothing. If Add
            // fails, the unit is still owned here and has to be freed.
            if (effect == nullptr ||
                !system.effects.Add(effect, &effect->slot, &effect->generation))
            {
                delete effect;
                return kResultOutOfMemory;
            }
            // The precision stops the read after 31 characters, so a name that fills that much
            // without a terminator is not overrun.
            std::snprintf(effect->name, sizeof(effect->name), "%.31s", description->name);
            effect->channels = description->channels;
            effect->read = description->read;
            effect->userData = reinterpret_cast<uintptr_t>(description->userData);
            // Parameters are copied in order, so a parameter's index in the description is the
            // index that setParameter and getParameter take. A range of 0 to 1 with a default of 2
            // starts at 1.
            for (int i = 0; i < description->parameterCount; ++i)
            {
                const DSPParameterDescription& parameter = description->parameters[i];
                effect->parameters.push_back(DSPUnit::Parameter{
                    parameter.minimum, parameter.maximum,
                    Clamped(parameter.defaultValue, parameter.minimum, parameter.maximum)});
            }
            *dsp = system.HandleOf(*effect);
            return kResultOK;
        });
}

// Builds a description from the type's table entry, lets createDSP make an ordinary unit from it,
// then attaches the built-in effect. An unknown type is refused before any unit exists.
Result System::createDSPByType(int type, DSP* dsp) const
{
    if (Result fault = EnterCall("System::createDSPByType", *this, type, dsp))
        return fault;
    const EffectType* described = FindEffectType(type);
    if (described == nullptr)
    {
        if (dsp != nullptr)
            *dsp = DSP();
        return kResultInvalidParameter;
    }
    // Zeroed so that the fields not filled in below, including the read callback and user data,
    // stay empty.
    DSPDescription description = {};
    std::snprintf(description.name, sizeof(description.name), "%s", described->name);
    description.parameterCount = described->parameterCount;
    description.parameters = described->parameters;
    if (Result made = createDSP(&description, dsp))
        return made;
    // Reading through dsp is possible here because createDSP returns an error for a null pointer.
    return WithObject(*dsp,
                      [&](SystemImpl& system, DSPUnit& effect)
                      {
                          effect.builtin = CreateBuiltinEffect(type);
                          if (effect.builtin != nullptr)
                              return kResultOK;
                          // Without its built-in effect the unit would have nothing to process
                          // with, so it is released and the caller's handle emptied again.
                          system.ReleaseEffect(effect);
                          *dsp = DSP();
                          return kResultOutOfMemory;
                      });
}

Result DSP::release() const
{
    if (Result fault = EnterCall("DSP::release", *this))
        return fault;
    return WithObject(*this,
                      [&](SystemImpl& system, DSPUnit& effect)
                      {
                          system.ReleaseEffect(effect);
                          return kResultOK;
                      });
}

Result DSP::remove() const
{
    if (Result fault = EnterCall("DSP::remove", *this))
        return fault;
    return WithObject(*this,
                      [&](SystemImpl& system, DSPUnit& effect)
                      {
                          // Only takes the unit out of its group. Unlike release, it does not give
                          // up the unit, which can be put in a group again with addDSP.
                          system.DetachEffect(effect);
                          return kResultOK;
                      });
}

Result DSP::setBypass(bool bypass) const
{
    if (Result fault = EnterCall("DSP::setBypass", *this, bypass))
        return fault;
    return WithObject(*this,
                      [&](SystemImpl&, DSPUnit& effect)
                      {
                          effect.bypass = bypass;
                          return kResultOK;
                      });
}

Result DSP::getBypass(bool* bypass) const
{
    return GetOfObject("DSP::getBypass", *this, bypass,
                       [&](SystemImpl&, DSPUnit& effect) { return effect.bypass; });
}

Result DSP::setParameter(int index, float value) const
{
    if (Result fault = EnterCall("DSP::setParameter", *this, index, value))
        return fault;
    return WithObject(*this,
                      [&](SystemImpl&, DSPUnit& effect)
                      {
                          // The size is cast to int so that the comparison is signed, and the
                          // negative test makes the later cast to size_t valid. NaN and infinities
                          // are refused here because clamping is meant for finite values.
                          if (index < 0 || index >= static_cast<int>(effect.parameters.size()) ||
                              !IsFinite(value))
                              return kResultInvalidParameter;
                          DSPUnit::Parameter& parameter =
                              effect.parameters[static_cast<size_t>(index)];
                          // An out-of-range value is not an error: with a range of 0 to 1, setting
                          // 1.5 stores 1 and returns OK. A caller who needs the effective value
                          // has to read it back.
                          parameter.value = Clamped(value, parameter.minimum, parameter.maximum);
                          return kResultOK;
                      });
}

// Gives the current value as a number, as text, or both. Either output may be null and is then
// skipped, and the call still succeeds.
Result DSP::getParameter(int index, float* value, char* valueText, int valueTextLength) const
{
    if (Result fault =
            EnterCall("DSP::getParameter", *this, index, value, valueText, valueTextLength))
        return fault;
    // A bad index therefore leaves 0 in the number, while the text buffer is left as it was.
    if (value != nullptr)
        *value = 0.0F;
    return WithObject(*this,
                      [&](SystemImpl&, DSPUnit& effect)
                      {
                          if (index < 0 || index >= static_cast<int>(effect.parameters.size()))
                              return kResultInvalidParameter;
                          const float current = effect.parameters[static_cast<size_t>(index)].value;
                          if (value != nullptr)
                              *value = current;
                          // A length of zero or less writes no text. Otherwise snprintf cuts the
                          // text to fit and terminates it, and %g keeps up to six significant
                          // digits, so 0.25 reads "0.25".
                          if (valueText != nullptr && valueTextLength > 0)
                              std::snprintf(valueText, static_cast<size_t>(valueTextLength), "%g",
                                            current);
                          return kResultOK;
                      });
}

Result DSP::getNumParameters(int* count) const
{
    return GetOfObject("DSP::getNumParameters", *this, count,
                       [&](SystemImpl&, DSPUnit& effect)
                       { return static_cast<int>(effect.parameters.size()); });
}

Result DSP::setUserData(void* userData) const
{
    if (Result fault = EnterCall("DSP::setUserData", *this, PointerValue{userData}))
        return fault;
    return WithObject(*this,
                      [&](SystemImpl&, DSPUnit& effect)
                      {
                          // Kept as an integer and never dereferenced here, so whatever it points
                          // to remains the caller's to manage. It replaces the value taken from
                          // the description.
                          effect.userData = reinterpret_cast<uintptr_t>(userData);
                          return kResultOK;
                      });
}

Result DSP::getUserData(void** userData) const
{
    if (Result fault = EnterCall("DSP::getUserData", *this, userData))
        return fault;
    // Cleared up front so that a failed lookup leaves null. The null argument itself is rejected
    // inside the lambda, after the handle has been resolved.
    if (userData != nullptr)
        *userData = nullptr;
    return WithObject(*this,
                      [&](SystemImpl&, DSPUnit& effect)
                      {
                          if (userData == nullptr)
                              return kResultInvalidParameter;
                          *userData = reinterpret_cast<void*>(effect.userData);
                          return kResultOK;
                      });
}
} // namespace audiokit
