/*
 * Works out how loudly each input channel of a playing channel reaches each output, and how far
 * doppler shifts its pitch. ComputeChannelMix starts from the 2D pan; a 2D channel only has its
 * volume applied to that, while a 3D channel goes on through roll-off, cone, 3D pan and doppler,
 * all measured from the vector that leads from the listener to the source. Distances of zero and
 * vectors without length take fixed fallbacks, so that nothing is divided by zero.
 */
#include "Platform/AudioKit/Spatial.h"

#include "Platform/AudioKit/SystemState.h"

#include <algorithm>
#include <cmath>

namespace audiokit
{
namespace detail
{
namespace
{
const float kSpeedOfSound = 340.0F;

Vector3 Subtract(const Vector3& a, const Vector3& b)
{
    return Vector3{a.x - b.x, a.y - b.y, a.z - b.z};
}

float Dot(const Vector3& a, const Vector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector3 Cross(const Vector3& a, const Vector3& b)
{
    return Vector3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Length(const Vector3& v)
{
    return std::sqrt(Dot(v, v));
}

Vector3 Normalized(const Vector3& v, const Vector3& fallback)
{
    const float length = Length(v);
    // Written as a negated comparison so that a NaN length takes the fallback too.
    if (!(length > 1e-12F))
        return fallback;
    return Vector3{v.x / length, v.y / length, v.z / length};
}

float EngineRolloff(SystemImpl& system, ChannelImpl& channel, float distance)
{
    const float attenuation = system.rolloffCallback(system.HandleOf(channel), distance);
    // The engine's answer is not trusted to be a gain: NaN, infinity and negative values become
    // silence, but values above 1 pass.
    return std::isfinite(attenuation) && attenuation > 0.0F ? attenuation : 0.0F;
}

float ConeGain(const ChannelImpl& channel, const Vector3& towardsSource, float distance)
{
    if (channel.coneInsideAngle >= 360.0F || !(distance > 0.0F))
        return 1.0F;
    const Vector3 orientation = Normalized(channel.coneOrientation, Vector3{0.0F, 0.0F, 1.0F});
    // The minus turns the vector round, from the source to the listener, to compare it with the
    // way the cone points.
    const float cosine = -Dot(orientation, towardsSource) / distance;
    // Cone angles are full widths, hence the doubling: a listener 60 degrees off the axis is at
    // 120. The clamp keeps rounding from pushing acos out of its domain.
    const float angle = 2.0F * std::acos(std::clamp(cosine, -1.0F, 1.0F)) * 180.0F / 3.14159265F;
    if (angle <= channel.coneInsideAngle)
        return 1.0F;
    if (angle >= channel.coneOutsideAngle)
        return channel.coneOutsideVolume;
    // With an inside angle of 90, an outside angle of 180 and an outside volume of 0.4, an angle
    // of 120 gives t = 1/3 and a gain of 0.8. The two returns above rule out equal angles here.
    const float t =
        (angle - channel.coneInsideAngle) / (channel.coneOutsideAngle - channel.coneInsideAngle);
    return 1.0F + (channel.coneOutsideVolume - 1.0F) * t;
}

float Doppler(const SystemImpl& system, const ChannelImpl& channel, const Vector3& towardsSource,
              float distance)
{
    const float scale = system.dopplerScale * channel.dopplerLevel;
    if (!(scale > 0.0F) || !(distance > 0.0F))
        return 1.0F;
    const float speed = kSpeedOfSound * system.distanceFactor;
    const Vector3 direction = {towardsSource.x / distance, towardsSource.y / distance,
                               towardsSource.z / distance};
    // The cap at 95% of the speed of sound keeps the divisor below positive. At a speed of 340, a
    // source approaching a still listener at 34 gives 340 / 306, a pitch of about 1.11.
    const float sourceApproach = std::min(-Dot(channel.velocity, direction) * scale, speed * 0.95F);
    const float listenerApproach =
        std::max(Dot(system.listener.velocity, direction) * scale, -speed);
    return (speed + listenerApproach) / (speed - sourceApproach);
}
} // namespace

float DefaultRolloff(float minimum, float maximum, float scale, float distance)
{
    if (distance <= minimum)
        return 1.0F;
    // A maximum below the minimum counts as the minimum. With minimum 2, maximum 10 and scale 1, a
    // distance of 50 is held at 10 and gives 2 / (2 + 8) = 0.2.
    const float held = std::min(distance, std::max(maximum, minimum));
    const float denominator = minimum + scale * (held - minimum);
    return denominator > 0.0F ? minimum / denominator : 1.0F;
}

void ComputeChannelMix(SystemImpl& system, ChannelImpl& channel, int inputChannels, ChannelMix* mix)
{
    const int outputChannels = system.outputChannels;
    const float base = channel.mute ? 0.0F : channel.volume;
    PanGains2D(inputChannels, outputChannels, channel.pan, mix->gains);
    mix->pitch = 1.0F;
    mix->level = base;
    if ((channel.mode & kMode3D) == 0)
    {
        for (int c = 0; c < inputChannels; ++c)
            for (int o = 0; o < outputChannels; ++o)
                mix->gains[c][o] *= base;
        return;
    }
    const Listener& listener = system.listener;
    const Vector3 towardsSource = Subtract(channel.position, listener.position);
    const float distance = Length(towardsSource);
    const float attenuation =
        (channel.mode & kModeEngineRolloff) != 0 && system.rolloffCallback != nullptr
            ? EngineRolloff(system, channel, distance)
            : DefaultRolloff(channel.minDistance, channel.maxDistance, system.rolloffScale,
                             distance);
    const float level = base * attenuation * ConeGain(channel, towardsSource, distance);

    const Vector3 forward = Normalized(listener.forward, Vector3{0.0F, 0.0F, 1.0F});
    const Vector3 up = Normalized(listener.up, Vector3{0.0F, 1.0F, 0.0F});
    // When up and forward are parallel their cross product has no length, and the x axis stands
    // in.
    const Vector3 right = Normalized(Cross(up, forward), Vector3{1.0F, 0.0F, 0.0F});
    float rightPart = 0.0F;
    float frontPart = 1.0F;
    if (distance > 0.0F)
    {
        rightPart = Dot(towardsSource, right) / distance;
        frontPart = Dot(towardsSource, forward) / distance;
    }
    float gains3D[kMaximumChannels];
    PanGains3D(rightPart, frontPart, channel.spread, outputChannels, gains3D);
    // The 3D part treats the input as one point, so each input channel gives an equal share: half
    // each for stereo at a pan level of 1. The 2D part keeps the channels apart.
    const float share3D = channel.panLevel / static_cast<float>(inputChannels);
    const float share2D = 1.0F - channel.panLevel;
    for (int c = 0; c < inputChannels; ++c)
        for (int o = 0; o < outputChannels; ++o)
            mix->gains[c][o] = level * (share3D * gains3D[o] + share2D * mix->gains[c][o]);
    mix->pitch = Doppler(system, channel, towardsSource, distance);
    mix->level = level;
}
} // namespace detail
} // namespace audiokit
