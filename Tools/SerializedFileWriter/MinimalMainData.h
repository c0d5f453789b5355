#pragma once

#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <string>

// Writes a main data file ("mainData") that holds the global managers whose classes the player
// has, each in its default state at its file ID (manager slot + 1): the player settings, the
// input manager, the render manager, the time manager, the build settings and the quality
// settings. It is the least
// data a player starts from; the data builder writes the full one. The object model must be
// initialised. False (reported) when the file cannot be written.
bool WriteMinimalMainData(const std::string& path);

// The writer of that file, for a caller that changes its objects before writing it.
SerializedFileWriter MinimalMainDataWriter();
