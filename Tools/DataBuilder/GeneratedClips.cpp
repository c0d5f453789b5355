/*
 * Turns a generator name and its parameter fields into rotation curves on an animation clip.
 * Generate matches the name and hands over to GenerateTurn, which reads the fields through a
 * ParameterReader, adds mistakes to the caller's error list and calls Turn only when there were
 * none. Turn does the arithmetic and writes one curve for each quaternion component. It checks
 * nothing itself, so a direct caller must keep the preconditions that GenerateTurn establishes.
 */
#include "Tools/DataBuilder/GeneratedClips.h"

#include "Runtime/Animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace
{
const char kTurn[] = "Turn";
// IsParameter answers from this list, while GenerateTurn spells the same names again when it reads
// them, so the two have to be changed together.
const char* const kTurnParameters[] = {"axis", "degrees", "duration", "keys", "path"};
const double kPi = 3.14159265358979323846;
// The order x, y, z, w must match the values and slopes in Turn, since one index picks from all
// three.
const char* const kRotationComponents[] = {"m_LocalRotation.x", "m_LocalRotation.y",
                                           "m_LocalRotation.z", "m_LocalRotation.w"};

// Reads the generator's parameters from the fields given, reporting what is missing or not as
// it must be.
class ParameterReader
{
public:
    // The parameters and the error list are held by reference and pointer, so both must outlive
    // the reader.
    ParameterReader(const std::string& generator, int line,
                    const std::vector<FieldAssignment>& parameters, GeneratedClips::Errors* errors)
        : m_Generator(generator)
        , m_Line(line)
        , m_Parameters(parameters)
        , m_Errors(errors)
    {
    }

    const FieldAssignment* Find(const char* name) const
    {
        // The first field of that name wins; a later one with the same name is ignored.
        for (const FieldAssignment& parameter : m_Parameters)
            if (parameter.path == name)
                return &parameter;
        return nullptr;
    }

    // count numbers, each passing the test; false (reported) otherwise.
    bool Numbers(const char* name, size_t count, bool (*test)(double), const char* what,
                 std::vector<double>* numbers)
    {
        const FieldAssignment* parameter = Find(name);
        if (parameter == nullptr)
        {
            // A missing parameter has no line of its own, so the generate line stands in for it.
            m_Errors->emplace_back(m_Line, "the generator \"" + m_Generator + "\" needs \"" + name +
                                               "\" (" + what + ")");
            return false;
        }
        // The count and the test look at what CollectNumbers has just delivered, so after a false
        // return the vector may still hold rejected numbers.
        if (!parameter->value.CollectNumbers(numbers) || numbers->size() != count ||
            !std::all_of(numbers->begin(), numbers->end(), test))
        {
            m_Errors->emplace_back(parameter->line, std::string(name) + " expects " + what +
                                                        ", not " + parameter->value.Describe());
            return false;
        }
        return true;
    }

    // The path below the animated object; empty (the object itself) when not given.
    bool Path(std::string* path)
    {
        // Without the field *path is left untouched, so it is empty only because the caller passes
        // a fresh string.
        const FieldAssignment* parameter = Find("path");
        if (parameter == nullptr)
            return true;
        if (parameter->value.kind == FieldValue::kString ||
            parameter->value.kind == FieldValue::kWord)
        {
            *path = parameter->value.text;
            return true;
        }
        m_Errors->emplace_back(parameter->line,
                               "path expects a transform path, not " + parameter->value.Describe());
        return false;
    }

private:
    std::string m_Generator;
    int m_Line;
    const std::vector<FieldAssignment>& m_Parameters;
    GeneratedClips::Errors* m_Errors;
};

bool AnyNumber(double)
{
    return true;
}
bool Positive(double value)
{
    // Turn divides by the duration, so zero has to be refused here.
    return value > 0.0;
}
bool KeyCount(double value)
{
    // Turn divides by keys - 1, hence at least 2. The upper bound keeps the later cast to int in
    // range, and the floor test refuses a value such as 2.5.
    return value >= 2.0 && value <= 100000.0 && value == std::floor(value);
}

void GenerateTurn(int line, const std::vector<FieldAssignment>& parameters, AnimationClip& clip,
                  GeneratedClips::Errors* errors)
{
    ParameterReader reader(kTurn, line, parameters, errors);
    std::vector<double> axis;
    std::vector<double> degrees;
    std::vector<double> duration;
    std::vector<double> keys;
    std::string path;
    // An array rather than a chain of && makes every read run, so one pass reports all the
    // mistakes.
    const bool read[] = {
        reader.Numbers("axis", 3, AnyNumber, "3 numbers", &axis),
        reader.Numbers("degrees", 1, AnyNumber, "a number", &degrees),
        reader.Numbers("duration", 1, Positive, "a number of seconds above 0", &duration),
        reader.Numbers("keys", 1, KeyCount, "a whole number of 2 or more", &keys),
        reader.Path(&path),
    };
    // Past this point each vector is known to hold its full count, which the indexing below relies
    // on.
    if (std::find(std::begin(read), std::end(read), false) != std::end(read))
        return;
    const Vector3f direction{float(axis[0]), float(axis[1]), float(axis[2])};
    // A zero axis has no direction to normalize. Find cannot return null here, because "axis" has
    // already been read.
    if (Magnitude(direction) == 0.0F)
    {
        errors->emplace_back(reader.Find("axis")->line, "axis must not be 0 0 0");
        return;
    }
    GeneratedClips::Turn(clip, path, Normalize(direction), float(degrees[0]), float(duration[0]),
                         int(keys[0]));
}
} // namespace

bool GeneratedClips::HasGenerator(const std::string& generator)
{
    return generator == kTurn;
}

bool GeneratedClips::IsParameter(const std::string& generator, const std::string& name)
{
    if (generator != kTurn)
        return false;
    return std::find(std::begin(kTurnParameters), std::end(kTurnParameters), name) !=
           std::end(kTurnParameters);
}

void GeneratedClips::Generate(const std::string& generator, int line,
                              const std::vector<FieldAssignment>& parameters, AnimationClip& clip,
                              Errors* errors)
{
    if (generator == kTurn)
        GenerateTurn(line, parameters, clip, errors);
    else
        errors->emplace_back(line, "no clip generator is named \"" + generator + "\"");
}

void GeneratedClips::Turn(AnimationClip& clip, const std::string& path, const Vector3f& axis,
                          float degrees, float duration, int keys)
{
    const double angle = double(degrees) * kPi / 180.0;
    // The half angle grows by this many radians a second: 180 degrees over 2 seconds gives pi / 4,
    // about 0.785.
    const double rate = angle / (2.0 * double(duration));
    AnimationCurveTpl<float> components[4];
    for (int k = 0; k < keys; ++k)
    {
        // Dividing by keys - 1 puts the first key at 0 and the last at the full duration; 5 keys
        // lie at 0, 0.25, 0.5, 0.75 and 1 of it.
        const double fraction = double(k) / double(keys - 1);
        // A quaternion holds half the angle: at the end of a 90 degree turn about y this is 45
        // degrees, giving about (0, 0.707, 0, 0.707).
        const double half = angle * fraction * 0.5;
        const float time = static_cast<float>(double(duration) * fraction);
        const double values[4] = {axis.x * std::sin(half), axis.y * std::sin(half),
                                  axis.z * std::sin(half), std::cos(half)};
        // These are the derivatives of the values by the half angle; multiplying by rate below
        // makes them slopes per second.
        const double slopes[4] = {axis.x * std::cos(half), axis.y * std::cos(half),
                                  axis.z * std::cos(half), -std::sin(half)};
        for (int c = 0; c < 4; ++c)
        {
            KeyframeTpl<float> key(time, static_cast<float>(values[c]));
            key.inSlope = key.outSlope = static_cast<float>(slopes[c] * rate);
            components[c].GetKeys().push_back(key);
        }
    }
    for (int c = 0; c < 4; ++c)
    {
        // The keys were added straight through GetKeys, so the cache is dropped once they are
        // complete and before the clip receives the curve.
        components[c].InvalidateCache();
        clip.SetCurve(path, ClassID(Transform), PPtr<MonoScript>(), kRotationComponents[c],
                      &components[c]);
    }
}
