// Audio clip assets: tones encoded in code, and the bytes of a clip stored to stream moved into
// its file's streaming resource file.
#include "Runtime/Audio/AudioClip.h"
#include "Tools/DataBuilder/AudioClipDescription.h"
#include "Tools/DataBuilder/DataFolderBuilder.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

// Apply collects its problems instead of stopping at the first one, and each is then reported
// against the description line it belongs to.
void DataFolderBuilder::SetAudioClipFields(AudioClip& clip,
                                           const std::vector<FieldAssignment>& fields)
{
    AudioClipDescription::Errors errors;
    AudioClipDescription::Apply(fields, clip, &errors);
    for (const auto& [line, message] : errors)
        Error(line, message);
}

void DataFolderBuilder::StreamClipFromResourceFile(const AudioClip& clip, int64_t fileID,
                                                   SerializedFileWriter& writer)
{
    SerializedFileWriter::ObjectEntry* entry = writer.FindEntry(fileID);
    const dynamic_array<unsigned char>& bytes = clip.GetAudioData();
    // A clip without an entry in this writer, one not streamed from disc or one without bytes
    // keeps its record as it is.
    if (entry == nullptr || clip.GetStream() != AudioClip::kStreamFromDisc || bytes.empty())
        return;
    // The append has to come first, because the offset it returns goes into the rebuilt record
    // together with the byte count.
    const uint32_t offset = writer.AppendStreamingResource(bytes.data(), bytes.size());
    entry->data = AudioClipDescription::StreamedRecord(entry->data,
                                                       static_cast<uint32_t>(bytes.size()), offset);
}
