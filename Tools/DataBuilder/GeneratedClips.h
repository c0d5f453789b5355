#pragma once

#include "Runtime/Math/Vector3f.h"
#include "Tools/DataBuilder/DataDescription.h"

#include <string>
#include <utility>
#include <vector>

class AnimationClip;

// Clips made in code, each by a named generator from the parameters a clip description gives
// it (AnimationClipDescription's "generate"), written through the clip's own operations:
//
//     "Turn": one rotation curve turning by `degrees` (a number) about `axis` (3 numbers, made
//     unit length) over `duration` seconds in `keys` (at least 2) even steps, of the animated
//     object or of the transform at `path` below it. Key k lies at duration k / (keys - 1) with
//     the angle a = degrees k / (keys - 1) in radians: its value is (axis sin(a/2), cos(a/2)) and
//     both its slopes (axis cos(a/2), -sin(a/2)) times the whole angle in radians over
//     2 duration, so the curve turns at an even rate.
class GeneratedClips
{
public:
    // Mistakes as (description line, what).
    typedef std::vector<std::pair<int, std::string>> Errors;

    static bool HasGenerator(const std::string& generator);
    // Whether the generator takes a parameter of that name.
    static bool IsParameter(const std::string& generator, const std::string& name);
    // Makes the generator's curves in the clip from the parameters (fields named as the
    // generator's); a missing or malformed parameter is reported at `line`, the generate line,
    // or at its own line.
    static void Generate(const std::string& generator, int line,
                         const std::vector<FieldAssignment>& parameters, AnimationClip& clip,
                         Errors* errors);

    // The "Turn" generator's curve, axis unit length, keys at least 2, duration above 0.
    static void Turn(AnimationClip& clip, const std::string& path, const Vector3f& axis,
                     float degrees, float duration, int keys);
};
