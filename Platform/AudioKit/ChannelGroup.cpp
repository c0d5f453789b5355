/*
 * Carries out the public calls on a channel group: its place in the group tree, its volume,
 * effects and name, and reads of its signal. Each method hands its arguments to EnterCall or
 * GetOfObject under the call's name, then works on the group in a lambda that receives the system
 * and group objects. The tree is linked both ways, by a parent pointer and by the parent's
 * children list, with parentless groups held in the system's roots, and addGroup has to keep these
 * in step. Waveform and spectrum reads share one tap per group, made on first use.
 */
#include "Platform/AudioKit/AudioKit.h"

#include "Platform/AudioKit/CallRecord.h"
#include "Platform/AudioKit/KitArguments.h"
#include "Platform/AudioKit/SignalTap.h"
#include "Platform/AudioKit/Spectrum.h"
#include "Platform/AudioKit/SystemState.h"

#include <algorithm>

namespace audiokit
{
using namespace detail;

namespace
{
// Walks up the parent links from group, counting group itself as within its own subtree. A null
// group gives false. The walk ends only because the tree has no cycles, which addGroup preserves
// by calling this first.
bool IsWithin(const GroupImpl* group, const GroupImpl* ancestor)
{
    for (; group != nullptr; group = group->parent)
        if (group == ancestor)
            return true;
    return false;
}

// Makes the group's tap the first time signal data is asked for, so groups that are never read
// carry none. If creation fails the pointer stays null, callers report out of memory, and the next
// request tries again.
SignalTap* TapOf(SystemImpl& system, GroupImpl& group)
{
    if (group.tap == nullptr)
        group.tap = SignalTap::Create(system.outputChannels);
    return group.tap;
}
} // namespace

Result ChannelGroup::release() const
{
    if (Result fault = EnterCall("ChannelGroup::release", *this))
        return fault;
    return WithObject(*this,
                      [&](SystemImpl& system, GroupImpl& group)
                      {
                          // The master group is left in place, yet the call still succeeds.
                          if (!group.master)
                              system.ReleaseGroup(group);
                          return kResultOK;
                      });
}

Result ChannelGroup::setVolume(float volume) const
{
    if (Result fault = EnterCall("ChannelGroup::setVolume", *this, volume))
        return fault;
    return WithObject(*this,
                      [&](SystemImpl&, GroupImpl& group)
                      {
                          // NaN and infinities are refused before the clamp, since std::max would
                          // not reliably filter them. A finite negative volume is accepted and
                          // stored as 0, and there is no upper limit.
                          if (!IsFinite(volume))
                              return kResultInvalidParameter;
                          group.volume = std::max(volume, 0.0F);
                          return kResultOK;
                      });
}

Result ChannelGroup::getVolume(float* volume) const
{
    return GetOfObject("ChannelGroup::getVolume", *this, volume,
                       [&](SystemImpl&, GroupImpl& group) { return group.volume; });
}

Result ChannelGroup::addGroup(ChannelGroup child) const
{
    if (Result fault = EnterCall("ChannelGroup::addGroup", *this, child))
        return fault;
    return WithObject(*this,
                      [&](SystemImpl& system, GroupImpl& group)
                      {
                          GroupImpl* added = system.Find(child);
                          if (added == nullptr)
                              return kResultInvalidHandle;
                          // The master cannot be moved, and a group cannot go under itself or its
                          // own descendant. With A holding B and B holding C, adding A to C walks
                          // C, B, A, finds A and refuses, which prevents a cycle.
                          if (added->master || IsWithin(&group, added))
                              return kResultInvalidParameter;
                          // The list that holds the child now must be picked from its old parent,
                          // so this comes before the parent pointer changes.
                          KitVector<GroupImpl*>& from =
                              added->parent != nullptr ? added->parent->children : system.roots;
                          // Removing before appending keeps the child in a single list. Adding it
                          // again to its present parent therefore just moves it to the end.
                          from.erase(std::remove(from.begin(), from.end(), added), from.end());
                          added->parent = &group;
                          group.children.push_back(added);
                          // Called once both links are updated, so it works on the tree as it now
                          // stands, which the move may have made deeper.
                          system.PrepareMixerDepth();
                          return kResultOK;
                      });
}

Result ChannelGroup::getParentGroup(ChannelGroup* parent) const
{
    if (Result fault = EnterCall("ChannelGroup::getParentGroup", *this, parent))
        return fault;
    // Cleared first, so a later failure leaves an empty handle. The same empty handle, with an OK
    // result, is the answer for a group that has no parent.
    if (parent != nullptr)
        *parent = ChannelGroup();
    return WithObject(*this,
                      [&](SystemImpl& system, GroupImpl& group)
                      {
                          if (parent == nullptr)
                              return kResultInvalidParameter;
                          if (group.parent != nullptr)
                              *parent = system.HandleOf(*group.parent);
                          return kResultOK;
                      });
}

Result ChannelGroup::addDSP(DSP dsp) const
{
    if (Result fault = EnterCall("ChannelGroup::addDSP", *this, dsp))
        return fault;
    return WithObject(*this,
                      [&](SystemImpl& system, GroupImpl& group)
                      {
                          DSPUnit* effect = system.Find(dsp);
                          if (effect == nullptr)
                              return kResultInvalidHandle;
                          // Detaching comes first because a unit belongs to one group at a time.
                          // Its group pointer and the group's effects list are then set together
                          // and must agree.
                          system.DetachEffect(*effect);
                          effect->group = &group;
                          group.effects.push_back(effect);
                          return kResultOK;
                      });
}

Result ChannelGroup::getName(char* name, int nameLength) const
{
    if (Result fault = EnterCall("ChannelGroup::getName", *this, name, nameLength))
        return fault;
    return WithObject(
        *this, [&](SystemImpl&, GroupImpl& group)
        { return CopyName(group.name, name, nameLength) ? kResultOK : kResultInvalidParameter; });
}

Result ChannelGroup::getNumChannels(int* count) const
{
    // Counts the group's own channels list and does not descend into child groups.
    return GetOfObject("ChannelGroup::getNumChannels", *this, count,
                       [&](SystemImpl&, GroupImpl& group)
                       { return static_cast<int>(group.channels.size()); });
}

Result ChannelGroup::getWaveData(float* values, int count, int channelOffset) const
{
    if (Result fault = EnterCall("ChannelGroup::getWaveData", *this, values, count, channelOffset))
        return fault;
    return WithObject(*this,
                      [&](SystemImpl& system, GroupImpl& group)
                      {
                          // The count is checked before TapOf, so a refused request does not
                          // create a tap. The channel offset is passed on for the tap to handle.
                          if (values == nullptr || count <= 0 || count > SignalTap::kCapacity)
                              return kResultInvalidParameter;
                          SignalTap* tap = TapOf(system, group);
                          return tap != nullptr ? tap->Read(values, count, channelOffset)
                                                : kResultOutOfMemory;
                      });
}

Result ChannelGroup::getSpectrum(float* values, int count, int channelOffset, int window) const
{
    if (Result fault =
            EnterCall("ChannelGroup::getSpectrum", *this, values, count, channelOffset, window))
        return fault;
    return WithObject(*this,
                      [&](SystemImpl& system, GroupImpl& group)
                      {
                          // As in getWaveData, a bad count or window is turned away before a tap
                          // is made.
                          if (values == nullptr || !IsValidSpectrumRequest(count, window))
                              return kResultInvalidParameter;
                          SignalTap* tap = TapOf(system, group);
                          return tap != nullptr
                                     ? tap->Spectrum(values, count, channelOffset, window)
                                     : kResultOutOfMemory;
                      });
}
} // namespace audiokit
