/*
 * Assembles a stream container from added files: a header, then a payload of directory and file
 * data, either plain or LZMA coded. AddFile and EndLevel record the content, and Write derives
 * every offset, level end and size from it. The header's size is computed before its content,
 * since the file positions in a plain payload depend on it. The damage settings replace stored
 * values or bytes along the way, while the layout itself is computed from the real files.
 */
#include "Tools/StreamContainerWriter/StreamContainerWriter.h"

#include "Tools/StreamContainerWriter/LzmaClassicCoder.h"

#include <algorithm>
#include <cstdio>

void AppendBigEndian32(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<uint8_t>(value >> shift));
}

void AppendTerminatedText(std::vector<uint8_t>& bytes, const std::string& text)
{
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
}

namespace
{
size_t AlignUp(size_t value, size_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}
} // namespace

StreamContainerWriter::StreamContainerWriter(bool compressed, uint32_t version)
    : m_Compressed(compressed)
    , m_Version(version)
{
}

void StreamContainerWriter::AddFile(const std::string& name, const std::vector<uint8_t>& data)
{
    m_Files.push_back(File{name, data});
}

void StreamContainerWriter::EndLevel()
{
    // Stores the running total of files, not the number in this level: levels of 2 and 3 files
    // record 2 and 5.
    m_LevelFileCounts.push_back(m_Files.size());
}

void StreamContainerWriter::SetTexts(const std::string& first, const std::string& second)
{
    m_FirstText = first;
    m_SecondText = second;
}

// Must add up exactly what WriteHeader appends, which is resized to this size plus the extra
// bytes. An 8-character signature, texts of 3 and 5 characters, one level and version 3 give 8 + 1
// + 4 + 4 + 6 = 23, then 16 + 8 for the fixed numbers and the level, then 4 + 4: 55.
size_t StreamContainerWriter::GetHeaderFieldsSize(const std::string& signature,
                                                  size_t levelCount) const
{
    size_t size = signature.size() + 1 + 4 + m_FirstText.size() + 1 + m_SecondText.size() + 1;
    size += 4 * 4 + 8 * levelCount;
    if (m_Version >= 2)
        size += 4;
    if (m_Version >= 3)
        size += 4;
    return size;
}

std::vector<uint8_t>
StreamContainerWriter::WriteDirectory(const std::vector<uint32_t>& offsets) const
{
    // Reversing changes only the order of the records: three files are listed as 2, 1, 0, each
    // with its own offset, and the data and the directory's size stay the same.
    std::vector<size_t> order(m_Files.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = m_Damage.reverseDirectory ? order.size() - 1 - i : i;
    // A damage list may be shorter than the file list or have empty places; the true value is
    // stored for those files.
    auto stored =
        [](const std::vector<std::optional<uint32_t>>& values, size_t index, uint32_t truth)
    { return index < values.size() && values[index] ? *values[index] : truth; };

    std::vector<uint8_t> directory;
    AppendBigEndian32(directory, static_cast<uint32_t>(m_Files.size()));
    for (size_t index : order)
    {
        AppendTerminatedText(directory, m_Files[index].name);
        AppendBigEndian32(directory, stored(m_Damage.storedOffsets, index, offsets[index]));
        AppendBigEndian32(directory, stored(m_Damage.storedSizes, index,
                                            static_cast<uint32_t>(m_Files[index].data.size())));
    }
    return directory;
}

void StreamContainerWriter::WriteDecodedPayload(uint32_t headerSize, Container* container) const
{
    // The file count, then for each file its name with the NUL and two 32-bit numbers. It has to
    // match WriteDirectory, because the first file is placed right behind it.
    size_t directorySize = 4;
    for (const File& file : m_Files)
        directorySize += file.name.size() + 1 + 8;
    // A plain payload is read in place from the container, a decoded one from its own blocks.
    const size_t base = m_Compressed ? 0 : headerSize;
    std::vector<uint32_t> offsets;
    size_t position = directorySize;
    for (const File& file : m_Files)
    {
        // Aligns the position as counted from base, but keeps the offset relative to the payload.
        // Were the alignment 4, a plain payload behind a 55-byte header would move position 30 to
        // 88 - 55 = 33.
        position = AlignUp(base + position, kFileAlignment) - base;
        offsets.push_back(static_cast<uint32_t>(position));
        position += file.data.size();
    }

    std::vector<uint8_t> payload = WriteDirectory(offsets);
    // Extends the directory to the full payload; the alignment gaps stay zero.
    payload.resize(position, 0);
    for (size_t i = 0; i < m_Files.size(); ++i)
        std::copy(m_Files[i].data.begin(), m_Files[i].data.end(), payload.begin() + offsets[i]);
    container->decodedPayload = std::move(payload);
    container->directorySize = static_cast<uint32_t>(directorySize);
    container->fileOffsets = std::move(offsets);
}

std::vector<StreamContainerWriter::Level>
StreamContainerWriter::ComputeLevels(const Container& container,
                                     const std::vector<uint8_t>& payload) const
{
    std::vector<Level> levels;
    for (size_t fileCount : m_LevelFileCounts)
    {
        Level level;
        // Files lie in the order added, so the end of the level's last file covers all earlier
        // ones. A level closed before any file was added ends with the directory.
        level.decodedEnd = fileCount == 0
                               ? container.directorySize
                               : container.fileOffsets[fileCount - 1] +
                                     static_cast<uint32_t>(m_Files[fileCount - 1].data.size());
        // Both ends count from the payload's start. In a coded payload the stored end includes the
        // LZMA header and is found by decoding up to the decoded end.
        level.storedEnd =
            m_Compressed ? static_cast<uint32_t>(LzmaClassicBytesNeeded(payload, level.decodedEnd))
                         : level.decodedEnd;
        levels.push_back(level);
    }
    return levels;
}

std::vector<uint8_t> StreamContainerWriter::WriteHeader(const std::string& signature,
                                                        const Container& container,
                                                        const std::vector<Level>& levels,
                                                        uint32_t completeSize) const
{
    // A damage value wins over the value set by the caller; without either it is 1, or 0 when
    // there are no levels.
    const uint32_t levelsBeforeLoadable = m_Damage.levelsBeforeLoadable.value_or(
        m_LevelsBeforeLoadable.value_or(levels.empty() ? 0 : 1));
    std::vector<uint8_t> header;
    AppendTerminatedText(header, signature);
    AppendBigEndian32(header, m_Version);
    AppendTerminatedText(header, m_FirstText);
    AppendTerminatedText(header, m_SecondText);
    AppendBigEndian32(header, m_UninterpretedValue);
    AppendBigEndian32(header, m_Damage.headerSize.value_or(container.headerSize));
    AppendBigEndian32(header, levelsBeforeLoadable);
    AppendBigEndian32(header, static_cast<uint32_t>(levels.size()));
    for (const Level& level : levels)
    {
        AppendBigEndian32(header, level.storedEnd);
        AppendBigEndian32(header, level.decodedEnd);
    }
    if (m_Version >= 2)
        AppendBigEndian32(header, completeSize);
    if (m_Version >= 3)
        AppendBigEndian32(header, m_Damage.directorySize.value_or(container.directorySize));
    // Zeros fill the extra header bytes. The real header size is used even when a damaged one was
    // stored above, so the payload still starts where the layout expects it.
    header.resize(container.headerSize, 0);
    return header;
}

void StreamContainerWriter::DamageCodedPayload(std::vector<uint8_t>& payload) const
{
    // The coded payload opens with the property byte at 0, the dictionary size at 1 to 4 and the
    // decoded size at 5 to 12. The replacement size has 32 bits, so the upper four bytes become 0.
    if (m_Damage.decodedSize)
    {
        for (size_t i = 0; i < 8; ++i)
            payload[5 + i] = i < 4 ? static_cast<uint8_t>(*m_Damage.decodedSize >> (8 * i)) : 0;
    }
    if (m_Damage.lzmaProperties)
        payload[0] = *m_Damage.lzmaProperties;
    if (m_Damage.dictionarySize)
    {
        for (size_t i = 0; i < 4; ++i)
            payload[1 + i] = static_cast<uint8_t>(*m_Damage.dictionarySize >> (8 * i));
    }
    // LZMA's coded data must begin with a zero byte, so a decoder rejects this one at once.
    if (m_Damage.breakCodedData && payload.size() > kLzmaClassicHeaderSize)
        payload[kLzmaClassicHeaderSize] = 0xFF;
}

StreamContainerWriter::Container StreamContainerWriter::Write() const
{
    const std::string signature =
        m_Damage.signature.value_or(m_Compressed ? "VektuWeb" : "VektuRaw");
    // Replaced levels may differ in number from the real ones, and the header must have room for
    // those that are written.
    const size_t levelCount = m_Damage.levels ? m_Damage.levels->size() : m_LevelFileCounts.size();
    Container container;
    container.headerSize =
        static_cast<uint32_t>(GetHeaderFieldsSize(signature, levelCount) + m_ExtraHeaderBytes);
    WriteDecodedPayload(container.headerSize, &container);

    std::vector<uint8_t> payload = container.decodedPayload;
    if (m_Compressed)
    {
        payload = EncodeLzmaClassic(container.decodedPayload, m_CompressionLevel);
        // Even an empty payload codes to at least the LZMA header, so no bytes means that the
        // encoder failed. The empty container makes WriteToFile report failure.
        if (payload.empty())
            return Container();
    }
    // The levels are measured on the sound payload.
    container.levels = ComputeLevels(container, payload);
    if (m_Compressed)
        DamageCodedPayload(payload);

    const uint32_t completeSize = m_Damage.completeSize.value_or(
        static_cast<uint32_t>(container.headerSize + payload.size()));
    // The replaced levels go only into the bytes; container.levels keeps the measured ones for the
    // caller.
    container.bytes =
        WriteHeader(signature, container, m_Damage.levels.value_or(container.levels), completeSize);
    container.bytes.insert(container.bytes.end(), payload.begin(), payload.end());
    // Comes last, so the header still states the sizes of the whole container. A limit at or past
    // the end changes nothing.
    if (m_Damage.truncateAt && *m_Damage.truncateAt < container.bytes.size())
        container.bytes.resize(*m_Damage.truncateAt);
    return container;
}

bool StreamContainerWriter::WriteToFile(const std::string& path) const
{
    const Container container = Write();
    FILE* file = fopen(path.c_str(), "wb");
    bool written =
        file != nullptr && !container.bytes.empty() &&
        fwrite(container.bytes.data(), 1, container.bytes.size(), file) == container.bytes.size();
    // Closing flushes buffered bytes, so a full disk may show only here.
    if (file != nullptr && fclose(file) != 0)
        written = false;
    if (!written)
        fprintf(stderr, "Could not write the stream container %s\n", path.c_str());
    return written;
}
