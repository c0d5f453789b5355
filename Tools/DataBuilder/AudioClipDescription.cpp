/*
 * Reads the settings of an audio clip asset, synthesizes and encodes the tone they describe, and
 * gives the bytes to the clip. Apply collects the fields into a ClipSettings through ReadSetting,
 * whose helpers each check one kind of value and report a bad one with its line. Only when every
 * field is good and a tone was given is anything encoded, and the clip is touched last.
 * StreamedRecord works apart from this, on the bytes of a record already written.
 */
#include "Tools/DataBuilder/AudioClipDescription.h"

#include "Runtime/Audio/AudioClip.h"
#include "Tools/SoundFileWriter/SoundFileWriter.h"

#include <cmath>
#include <cstring>

namespace
{
const double kLowestRate = 8000.0;
const double kHighestRate = 192000.0;
const double kMostChannels = 8.0;
// The message in ReadSeconds spells this limit out as 600, so the two must change together.
const double kLongestSeconds = 600.0;

// Starts with the defaults, which hold for every key the description leaves out. The helpers write
// a member only once its value has passed, except for the tone's frequencies.
struct ClipSettings
{
    ToneDescription tone;
    SoundEncoding encoding = kSoundEncodingWav;
    bool threeD = true;
    bool useHardware = false;
    int stream = AudioClip::kDecompressOnLoad;
};

// Accepts a value that yields exactly one number; "220 330" is refused. *number is unchanged on
// failure.
bool OneNumber(const FieldAssignment& field, double* number, AudioClipDescription::Errors* errors)
{
    std::vector<double> numbers;
    if (field.value.CollectNumbers(&numbers) && numbers.size() == 1)
    {
        *number = numbers[0];
        return true;
    }
    errors->emplace_back(field.line,
                         field.path + " takes one number, not " + field.value.Describe());
    return false;
}

bool WholeInRange(const FieldAssignment& field, double low, double high, int* value,
                  AudioClipDescription::Errors* errors)
{
    double number = 0.0;
    if (!OneNumber(field, &number, errors))
        return false;
    // The range is checked on the double, before the conversion to int. For a rate, 22050 passes,
    // 22050.5 fails the floor test and 7999 is too low; both limits are themselves allowed.
    if (number != std::floor(number) || number < low || number > high)
    {
        errors->emplace_back(field.line, field.path + " must be a whole number from " +
                                             std::to_string(static_cast<int>(low)) + " to " +
                                             std::to_string(static_cast<int>(high)) + ", not " +
                                             field.value.Describe());
        return false;
    }
    *value = static_cast<int>(number);
    return true;
}

bool ReadEncoding(const FieldAssignment& field, SoundEncoding* encoding,
                  AudioClipDescription::Errors* errors)
{
    // Only lists are ruled out by kind, so the name may be quoted or bare. The comparison is
    // case-sensitive.
    const std::string& name = field.value.text;
    if (field.value.kind != FieldValue::kList && name == "wav")
        *encoding = kSoundEncodingWav;
    else if (field.value.kind != FieldValue::kList && name == "vorbis")
        *encoding = kSoundEncodingVorbis;
    else if (field.value.kind != FieldValue::kList && name == "mp3")
        *encoding = kSoundEncodingMp3;
    else
    {
        errors->emplace_back(field.line, "unknown encoding " + field.value.Describe() +
                                             " (wav, vorbis or mp3)");
        return false;
    }
    return true;
}

bool ReadTone(const FieldAssignment& field, ToneDescription* tone,
              AudioClipDescription::Errors* errors)
{
    // Cleared first so that default frequencies, or those of an earlier tone line, are not mixed
    // with the new ones.
    tone->frequencies.clear();
    if (field.value.CollectNumbers(&tone->frequencies) && !tone->frequencies.empty())
        return true;
    errors->emplace_back(field.line, "tone takes frequencies in Hz, not " + field.value.Describe());
    return false;
}

bool ReadSeconds(const FieldAssignment& field, ToneDescription* tone,
                 AudioClipDescription::Errors* errors)
{
    double number = 0.0;
    if (!OneNumber(field, &number, errors))
        return false;
    // Fractions are welcome here: 0.5 and 600 pass, 0 does not. A value that is not a number fails
    // the first comparison.
    if (number > 0.0 && number <= kLongestSeconds)
    {
        tone->seconds = number;
        return true;
    }
    errors->emplace_back(field.line, "seconds must lie above 0 and up to 600");
    return false;
}

// Only 0 and 1 are flags; 2 or 0.5 gets the message of WholeInRange.
bool ReadFlag(const FieldAssignment& field, bool* flag, AudioClipDescription::Errors* errors)
{
    int whole = 0;
    if (!WholeInRange(field, 0.0, 1.0, &whole, errors))
        return false;
    *flag = whole != 0;
    return true;
}

// Every branch that fails has added its own message, so the caller need not add one. A key given
// twice simply overwrites the earlier value.
bool ReadSetting(const FieldAssignment& field, ClipSettings* settings,
                 AudioClipDescription::Errors* errors)
{
    if (field.path == "tone")
        return ReadTone(field, &settings->tone, errors);
    if (field.path == "seconds")
        return ReadSeconds(field, &settings->tone, errors);
    if (field.path == "rate")
        return WholeInRange(field, kLowestRate, kHighestRate, &settings->tone.rate, errors);
    if (field.path == "channels")
        return WholeInRange(field, 1.0, kMostChannels, &settings->tone.channels, errors);
    if (field.path == "encoding")
        return ReadEncoding(field, &settings->encoding, errors);
    if (field.path == "m_3D")
        return ReadFlag(field, &settings->threeD, errors);
    if (field.path == "m_UseHardware")
        return ReadFlag(field, &settings->useHardware, errors);
    if (field.path == "m_Stream")
        return WholeInRange(field, 0.0, 2.0, &settings->stream, errors);
    errors->emplace_back(field.line, "an AudioClip has no key \"" + field.path + "\"");
    return false;
}

// Tells the clip which container its bytes are in, so it has to agree with what EncodeTone was
// asked for. An encoding added without a case here would be labelled WAV by the default.
int SoundType(SoundEncoding encoding)
{
    switch (encoding)
    {
    case kSoundEncodingVorbis:
        return audiokit::kSoundTypeOggVorbis;
    case kSoundEncodingMp3:
        return audiokit::kSoundTypeMPEG;
    case kSoundEncodingWav:
    default:
        return audiokit::kSoundTypeWAV;
    }
}
} // namespace

bool AudioClipDescription::Apply(const std::vector<FieldAssignment>& fields, AudioClip& clip,
                                 Errors* errors)
{
    ClipSettings settings;
    bool valid = true;
    int toneLine = 0;
    for (const FieldAssignment& field : fields)
    {
        // ReadSetting stands left of && so that it runs even after an earlier failure. All
        // mistakes of the asset are then reported in one go.
        valid = ReadSetting(field, &settings, errors) && valid;
        if (field.path == "tone")
            toneLine = field.line;
    }
    if (!valid)
        return false;
    if (toneLine == 0)
    {
        // With no tone line to point at, the message takes the first field's line, or 0 when there
        // are no fields.
        errors->emplace_back(fields.empty() ? 0 : fields.front().line, "an AudioClip needs a tone");
        return false;
    }
    std::vector<uint8_t> bytes;
    std::string reason;
    // An encoding failure may come from several settings together, so it is reported at the tone's
    // line.
    if (!EncodeTone(settings.encoding, settings.tone, &bytes, &reason))
    {
        errors->emplace_back(toneLine, "the tone cannot be encoded: " + reason);
        return false;
    }
    clip.SetAudioData(bytes.data(), static_cast<unsigned int>(bytes.size()), settings.threeD,
                      settings.useHardware, settings.stream, false, SoundType(settings.encoding),
                      audiokit::kFormatPCM16);
    return true;
}

std::vector<uint8_t> AudioClipDescription::StreamedRecord(const std::vector<uint8_t>& inlineRecord,
                                                          uint32_t dataSize, uint32_t offset)
{
    // The inline bytes end the record: their count, the bytes and the alignment after them.
    const size_t inlineTail = 4 + static_cast<size_t>(dataSize) + (4 - dataSize % 4) % 4;
    // For 10 data bytes the tail is 4 + 10 + 2 = 16 bytes; for 8 it is 4 + 8 + 0 = 12, as the
    // outer % 4 turns a padding of 4 into none. The inline record must be at least as long as its
    // tail, and dataSize must be the count it was written with.
    std::vector<uint8_t> record(inlineRecord.begin(),
                                inlineRecord.end() - static_cast<std::ptrdiff_t>(inlineTail));
    // Eight bytes in the byte order of the machine running the builder, size first and offset
    // second. An inline record of 100 bytes with 10 data bytes keeps 84 and becomes 92 long.
    const uint32_t position[2] = {dataSize, offset};
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(position);
    record.insert(record.end(), bytes, bytes + sizeof(position));
    return record;
}
