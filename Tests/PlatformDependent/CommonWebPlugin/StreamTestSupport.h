#pragma once

#include "PlatformDependent/CommonWebPlugin/FileStream.h"
#include "Tools/StreamContainerWriter/StreamContainerWriter.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class VektuWebStream;

// The files of a test container, level by level: each level lists the sizes of the files it
// adds. File i (counted over all levels) is named "file<i>" and holds SampleContent(size, i).
typedef std::vector<std::vector<size_t>> LevelFiles;

StreamContainerWriter ContainerWriter(bool compressed, const LevelFiles& levels,
                                      uint32_t version = 3);
std::vector<uint8_t> ExpectedFileBytes(size_t index, size_t size);

// The bytes of a listed file of a memory stream, read from its blocks.
std::vector<uint8_t> ReadListedFile(const FileStream::Data& file);

// The payload of a container after its header.
std::vector<uint8_t> PayloadOf(const StreamContainerWriter::Container& container);

// A new stream kept in memory, holding the reference the test releases.
VektuWebStream* NewMemoryStream();
// Feeds the bytes in chunks of the given size (0: all at once); the last chunk completes the
// download when complete is set.
void FeedInChunks(VektuWebStream& stream, const std::vector<uint8_t>& bytes, size_t chunkSize,
                  bool complete);
// Waits until the condition holds or ten seconds have passed; whether it holds.
bool WaitUntil(const std::function<bool()>& condition);

// Feeds the payload of a container to a memory file stream in steps of stepSize bytes, as the
// decompression thread does, reading its file list after every step; after each step check is
// called with the stream.
void FeedMemoryStream(FileStream& stream, const std::vector<uint8_t>& payload, size_t stepSize,
                      const std::function<void(FileStream&)>& check = nullptr);
// LoadFiles of either memory stream.
bool LoadMemoryFiles(FileStream& stream, bool clearError);
