/*
 * Applies the field assignments of one animation clip to the clip object and hands back those it
 * does not handle itself. Each field is sorted by its path: events and curves are checked and put
 * into the clip as they are met, the generator's parameters are collected and passed on after the
 * loop, and the remaining fields are returned in their order. The generator is looked up before
 * the loop, because its name decides which fields count as its parameters. Mistakes go to one
 * shared list with the field's line, and reading continues with the next field.
 */
#include "Tools/DataBuilder/AnimationClipDescription.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <sstream>

namespace
{
const char kGenerate[] = "generate";
const char kEvent[] = "event";
const char* const kComponentNames[] = {".x", ".y", ".z", ".w"};

struct Channel
{
    const char* word;
    // The value's numbers a key.
    int components;
    // The Transform channel it sets; null for float curves.
    const char* attribute;
};
// HasTransformCurve tells these rows apart by their component count and attribute and takes what
// is left for a scale, so a new transform channel needs a branch there as well as a row here.
const Channel kChannels[] = {
    {"position", 3, "m_LocalPosition"},
    {"rotation", 4, "m_LocalRotation"},
    {"scale", 3, "m_LocalScale"},
    {"float", 1, nullptr},
};

// Splits at runs of blanks. Joined puts single blanks back, so "rotation  Left   Arm" and
// "rotation Left Arm" name the same path, "Left Arm", in the check for duplicates.
std::vector<std::string> Words(const std::string& text)
{
    std::istringstream stream(text);
    std::vector<std::string> words;
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

// The first count words with one blank between them. A count of 0 gives the empty path, which
// stands for the animated object itself; count must not exceed the number of words.
std::string Joined(const std::vector<std::string>& words, size_t count)
{
    std::string joined;
    for (size_t i = 0; i < count; ++i)
        joined += (i == 0 ? "" : " ") + words[i];
    return joined;
}

// The match is exact and case-sensitive. The answer points into the static table, so it stays
// valid; null means the word begins no curve line.
const Channel* FindChannel(const std::string& word)
{
    for (const Channel& channel : kChannels)
        if (word == channel.word)
            return &channel;
    return nullptr;
}

bool IsText(const FieldValue& value)
{
    return value.kind == FieldValue::kString || value.kind == FieldValue::kWord;
}

// One number of a value that must be a lone word.
bool Number(const FieldValue& value, double* number)
{
    // The kind test turns away quoted numbers and lists before anything is collected. On failure
    // *number keeps its old value.
    std::vector<double> numbers;
    if (value.kind != FieldValue::kWord || !value.CollectNumbers(&numbers))
        return false;
    *number = numbers[0];
    return true;
}

// The keys of a curve line: the elements of a list of lists, or the value itself as one key.
std::vector<const FieldValue*> KeyValues(const FieldValue& value)
{
    // The pointers refer into the given value, so they must not be used after it is gone.
    std::vector<const FieldValue*> keys;
    // all_of holds for an empty list too, so "[]" yields no keys and ReadKeys reports it. "[0 1, 1
    // 0]" is a list of two lists and gives two keys; "0 1" without brackets is a list of two words
    // and gives itself as one key.
    const bool listOfKeys =
        value.kind == FieldValue::kList &&
        std::all_of(value.items.begin(), value.items.end(),
                    [](const FieldValue& item) { return item.kind == FieldValue::kList; });
    if (listOfKeys)
        for (const FieldValue& item : value.items)
            keys.push_back(&item);
    else
        keys.push_back(&value);
    return keys;
}

class ClipReader
{
public:
    ClipReader(AnimationClip& clip, const AnimationClipDescription::CurveClassResolver& resolve,
               AnimationClipDescription::Errors* errors)
        : m_Clip(clip)
        , m_ResolveClass(resolve)
        , m_Errors(errors)
    {
    }

    std::vector<FieldAssignment> Read(const std::vector<FieldAssignment>& fields)
    {
        const FieldAssignment* generate = FindGenerate(fields);
        // A generate value that is not text leaves the name empty here; Generate reports the
        // mistake after the loop.
        const std::string generator =
            generate != nullptr && IsText(generate->value) ? generate->value.text : "";
        std::vector<FieldAssignment> parameters;
        std::vector<FieldAssignment> stored;
        for (const FieldAssignment& field : fields)
        {
            const std::vector<std::string> words = Words(field.path);
            // A quoted path can be empty or all blanks and then has no first word to look up.
            const Channel* channel = words.empty() ? nullptr : FindChannel(words[0]);
            // FindGenerate has dealt with these lines already, the repeated ones included.
            if (field.path == kGenerate)
                continue;
            // The order of these tests matters. A generator parameter named like a channel would
            // be read as a curve, and a path of several words that begins with no channel is a
            // mistake rather than a stored field.
            if (field.path == kEvent)
                ReadEvent(field);
            else if (channel != nullptr)
                ReadCurve(field, *channel, words);
            else if (words.size() > 1)
                Error(field, "\"" + field.path +
                                 "\" names no curve: a curve line begins with position, rotation, "
                                 "scale or float");
            else if (GeneratedClips::IsParameter(generator, field.path))
                parameters.push_back(field);
            else
                stored.push_back(field);
        }
        // Runs after the loop so that parameters written above and below the generate line are all
        // collected. By then the clip holds the curves and events of the description.
        if (generate != nullptr)
            Generate(*generate, parameters);
        return stored;
    }

private:
    void Error(const FieldAssignment& field, const std::string& message)
    {
        m_Errors->emplace_back(field.line, message);
    }

    const FieldAssignment* FindGenerate(const std::vector<FieldAssignment>& fields)
    {
        // The first generate line wins; each later one is reported at its own line and otherwise
        // ignored.
        const FieldAssignment* found = nullptr;
        for (const FieldAssignment& field : fields)
        {
            if (field.path != kGenerate)
                continue;
            if (found != nullptr)
                Error(field, "a clip has one generator");
            else
                found = &field;
        }
        return found;
    }

    void Generate(const FieldAssignment& generate, const std::vector<FieldAssignment>& parameters)
    {
        if (!IsText(generate.value))
            Error(generate,
                  "generate expects the name of a generator, not " + generate.value.Describe());
        else
            GeneratedClips::Generate(generate.value.text, generate.line, parameters, m_Clip,
                                     m_Errors);
    }

    void ReadEvent(const FieldAssignment& field)
    {
        const std::vector<FieldValue>& items = field.value.items;
        double time = 0.0;
        double floatParameter = 0.0;
        double intParameter = 0.0;
        // The kind and the count are tested first, so items is indexed only when it has five
        // entries. The integer is checked while still a double, since converting a number outside
        // int's range is undefined: 7 passes, 7.5 fails the floor test and 3000000000 exceeds
        // INT_MAX.
        const bool valid = field.value.kind == FieldValue::kList && items.size() == 5 &&
                           Number(items[0], &time) && IsText(items[1]) && IsText(items[2]) &&
                           Number(items[3], &floatParameter) && Number(items[4], &intParameter) &&
                           intParameter == std::floor(intParameter) && intParameter >= INT_MIN &&
                           intParameter <= INT_MAX;
        if (!valid)
        {
            Error(field, "event takes <time> \"<function>\" \"<string>\" <float> <int>, not " +
                             field.value.Describe());
            return;
        }
        AnimationEvent event;
        event.time = static_cast<float>(time);
        event.functionName = items[1].text;
        event.data = items[2].text;
        event.floatParameter = static_cast<float>(floatParameter);
        event.intParameter = static_cast<int>(intParameter);
        m_Clip.AddRuntimeEvent(event);
    }

    // The keys as rows of time, value, in-slope and out-slope components; false when reported.
    bool ReadKeys(const FieldAssignment& field, const Channel& channel,
                  std::vector<std::vector<float>>* keys)
    {
        // Each row is filled as time, n values, n in-slopes, n out-slopes, the layout
        // ComponentCurve indexes. The first bad key ends the reading, so a line gives one message
        // at most.
        const size_t n = size_t(channel.components);
        for (const FieldValue* value : KeyValues(field.value))
        {
            std::vector<double> numbers;
            if (!value->CollectNumbers(&numbers))
            {
                Error(field, "a key is numbers, not " + value->Describe());
                return false;
            }
            // A float key has 2 or 4 numbers, a position or scale key 4 or 10, a rotation key 5 or
            // 13. An in-slope without an out-slope is refused.
            if (numbers.size() != 1 + n && numbers.size() != 1 + 3 * n)
            {
                Error(field, Format("a %s key is a time and %zu numbers, then optionally %zu in- "
                                    "and %zu out-slope numbers, not %zu numbers",
                                    channel.word, n, n, n, numbers.size()));
                return false;
            }
            // Written as a negated "greater" so that a time that is not a number is refused along
            // with an equal or earlier one.
            if (!keys->empty() && !(numbers[0] > double(keys->back()[0])))
            {
                Error(field, Format("key times must increase: %g follows %g", numbers[0],
                                    double(keys->back()[0])));
                return false;
            }
            // Rows have full length from the start, so slopes that were left out stay 0. A
            // position key "0.5 1 2 3" fills the first four of ten places.
            std::vector<float> key(1 + 3 * n, 0.0F);
            for (size_t i = 0; i < numbers.size(); ++i)
                key[i] = static_cast<float>(numbers[i]);
            keys->push_back(key);
        }
        if (keys->empty())
            Error(field, "a curve needs at least one key");
        return !keys->empty();
    }

    // Component c of the keys as a float curve.
    static AnimationCurveTpl<float> ComponentCurve(const std::vector<std::vector<float>>& keys,
                                                   size_t components, size_t c)
    {
        // For the y component of a position, c is 1 and components 3: the value is row[2], the
        // in-slope row[5] and the out-slope row[8].
        AnimationCurveTpl<float> curve;
        for (const std::vector<float>& row : keys)
        {
            KeyframeTpl<float> key(row[0], row[1 + c]);
            key.inSlope = row[1 + components + c];
            key.outSlope = row[1 + 2 * components + c];
            curve.GetKeys().push_back(key);
        }
        // The keys were appended directly to the curve's own container, so whatever the curve has
        // cached is dropped before use.
        curve.InvalidateCache();
        return curve;
    }

    // A template because the rotation, position and scale curves are kept in separate containers;
    // it needs only a path member in their records.
    template <class Records>
    static bool HasPath(Records& records, const std::string& path)
    {
        return std::any_of(records.begin(), records.end(),
                           [&](const auto& record) { return record.path == path; });
    }

    // The channel must have an attribute, since a string cannot be built from null. ReadCurve
    // sends float channels elsewhere before it calls this.
    bool HasTransformCurve(const Channel& channel, const std::string& path)
    {
        if (channel.components == 4)
            return HasPath(m_Clip.GetRotationCurves(), path);
        if (std::string(channel.attribute) == "m_LocalPosition")
            return HasPath(m_Clip.GetPositionCurves(), path);
        return HasPath(m_Clip.GetScaleCurves(), path);
    }

    void ReadCurve(const FieldAssignment& field, const Channel& channel,
                   const std::vector<std::string>& words)
    {
        if (channel.attribute == nullptr)
            return ReadFloatCurve(field, channel, words);
        // Everything after the channel word is the path, so transform names may contain blanks.
        // "position" alone gives the empty path.
        const std::string path =
            Joined(std::vector<std::string>(words.begin() + 1, words.end()), words.size() - 1);
        // Checked once for the whole line, before the loop below sets several components under the
        // same path.
        if (HasTransformCurve(channel, path))
        {
            Error(field,
                  Format("the clip has a %s curve for \"%s\" already", channel.word, path.c_str()));
            return;
        }
        // All keys are read before the first SetCurve, so a bad key leaves no half-set curve in
        // the clip.
        std::vector<std::vector<float>> keys;
        if (!ReadKeys(field, channel, &keys))
            return;
        for (size_t c = 0; c < size_t(channel.components); ++c)
        {
            const AnimationCurveTpl<float> curve =
                ComponentCurve(keys, size_t(channel.components), c);
            // One call for each component, with the attribute spelled out: the second pass for a
            // position sets "m_LocalPosition.y".
            m_Clip.SetCurve(path, ClassID(Transform), PPtr<MonoScript>(),
                            std::string(channel.attribute) + kComponentNames[c], &curve);
        }
    }

    void ReadFloatCurve(const FieldAssignment& field, const Channel& channel,
                        const std::vector<std::string>& words)
    {
        if (words.size() < 3)
        {
            Error(field, "a float curve line is \"float [path] class attribute\"");
            return;
        }
        // Class and attribute are taken from the end, and what lies between them and "float" is
        // the path. "float Arm MeshRenderer m_Enabled" gives the path "Arm"; with only three words
        // the path is empty.
        const std::vector<std::string> pathWords(words.begin() + 1, words.end() - 2);
        const std::string path = Joined(pathWords, pathWords.size());
        const std::string& className = words[words.size() - 2];
        const std::string& attribute = words.back();
        int classID = -1;
        PPtr<MonoScript> script;
        std::string error;
        if (!m_ResolveClass(className, attribute, &classID, &script, &error))
        {
            Error(field, error);
            return;
        }
        // Path, class ID, attribute and script must all agree. The script is compared as well
        // because the resolver may identify a component by its script in addition to the class ID.
        const bool taken =
            std::any_of(m_Clip.GetFloatCurves().begin(), m_Clip.GetFloatCurves().end(),
                        [&](const AnimationClip::FloatCurve& record)
                        {
                            return record.path == path && record.classID == classID &&
                                   record.attribute == attribute && record.script == script;
                        });
        if (taken)
        {
            Error(field, "the clip has a curve of " + className + "." + attribute + " for \"" +
                             path + "\" already");
            return;
        }
        std::vector<std::vector<float>> keys;
        if (!ReadKeys(field, channel, &keys))
            return;
        // With one component a row is time, value, in-slope, out-slope, read from places 0 to 3.
        const AnimationCurveTpl<float> curve = ComponentCurve(keys, 1, 0);
        m_Clip.SetCurve(path, classID, script, attribute, &curve);
    }

    // The reader borrows the clip, the resolver and the error list, so it must not outlive the
    // call that created it.
    AnimationClip& m_Clip;
    const AnimationClipDescription::CurveClassResolver& m_ResolveClass;
    AnimationClipDescription::Errors* m_Errors;
};
} // namespace

// There is no success flag: a caller learns of mistakes by looking at errors. Fields that were in
// order stay applied to the clip even when others were reported.
std::vector<FieldAssignment>
AnimationClipDescription::Apply(const std::vector<FieldAssignment>& fields, AnimationClip& clip,
                                const CurveClassResolver& resolveClass, Errors* errors)
{
    return ClipReader(clip, resolveClass, errors).Read(fields);
}
