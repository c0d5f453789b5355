#pragma once

#include "Runtime/Animation/AnimationCurve.h"

// Editing helpers of keyframed curves: smooth tangents, adding and moving keys, scaling time,
// cutting to frames, closing a loop, building vector and quaternion curves out of float channels
// and keeping rotations in one hemisphere. Each edits the curve in place and leaves its caches
// invalidated when it changed keys or slopes. Instances: float and Quaternionf for the open
// smoothing, all three value types for the rest unless noted.

// y / x, or zero where |x| is not above 0.00001.
template <class T>
T SafeDeltaDivide(const T& y, float x);

// The derivative of the Hermite basis with respect to s.
template <class T>
T HermiteInterpolateDerived(float s, const T& p0, const T& m0, const T& m1, const T& p1);

// Sets both slopes of the key from its neighbours' chords, weighted by bias (0 averages, 1 takes
// the incoming chord, -1 the outgoing one); an end key takes its one chord. Fewer than two keys
// change nothing.
template <class T>
void RecalculateSplineSlopeT(AnimationCurveTpl<T>& curve, int key, float bias);
inline void RecalculateSplineSlope(AnimationCurveTpl<float>& curve, int key, float bias)
{
    RecalculateSplineSlopeT(curve, key, bias);
}
// The same over a looped curve whose last key closes the loop: key 0's previous neighbour is the
// key before the last, the last key's next is key 1, each taken one loop length away.
template <class T>
void RecalculateSplineSlopeLoop(AnimationCurveTpl<T>& curve, int key, float bias);

// Adds a key with zero slopes and smooths it and its neighbours; -1 when the time is taken.
int AddKeySmoothTangents(AnimationCurveTpl<float>& curve, float time, float value);
// Moves key index (which must exist) to the key's time and values and answers its new index. A
// time within 0.00001 of a neighbouring key, or taken, keeps the key at its old time: no key is
// lost.
int MoveCurveKey(AnimationCurveTpl<float>& curve, int index, KeyframeTpl<float> key);
// Multiplies every key's time by scale and divides its slopes by it.
void ScaleCurveTime(AnimationCurveTpl<float>& curve, float scale);

// Closes a curve of two or more keys into a loop: a copy of key 0 at frame / sampleRate, then
// loop slopes on key 0 and the last key.
template <class T>
void AddLoopingFrame(AnimationCurveTpl<T>& curve, int frame, float sampleRate);
// Cuts the curve to the frames [startFrame, endFrame] (clamped to its keys), splitting the end
// segments, and moves the cut so that time 0 is startFrame. False (the curve emptied) when
// fewer than two keys or no frames remain.
template <class T>
bool ClipAnimationCurve(AnimationCurveTpl<T>& curve, int startFrame, int endFrame,
                        float sampleRate);

// The key that splits the segment lhs–rhs at time without changing its shape; a time beyond
// either end gives a copy of that end key with zero slopes.
template <class T>
KeyframeTpl<T> CalculateInbetweenKey(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs,
                                     float time);
// The same on the curve's segment holding time; at or outside the key range, on the end
// segment nearest to it.
template <class T>
KeyframeTpl<T> CalculateInbetweenKey(const AnimationCurveTpl<T>& curve, float time);

// Writes a float curve into one component (0 x, 1 y, 2 z, 3 w) of a vector or quaternion curve,
// adding keys where the source has times the target lacks; component 0 also takes the source's
// wrap modes. Quaternion values are not normalised.
template <class T>
void CombineCurve(const AnimationCurveTpl<float>& source, int component,
                  AnimationCurveTpl<T>& target);

// Negates keys to keep each one in the hemisphere of the one before (key 0 of the last), then
// smooths every key.
void EnsureQuaternionContinuityAndRecalculateSlope(AnimationCurveTpl<Quaternionf>& curve);
// Keeps the last key in the hemisphere of the one before and smooths it across the loop.
void EnsureQuaternionContinuityLoopFrame(AnimationCurveTpl<Quaternionf>& curve);
