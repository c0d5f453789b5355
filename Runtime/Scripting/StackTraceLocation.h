#pragma once

#include <cstddef>
#include <string>

// The file and line the exception log attributes a managed exception to, read from a stack trace
// in log form: frames one a line, a location written "(at " path ":" line.

// Reads the next location at or after position: the path up to the next ":" (separators turned
// into "/") and the decimal line after it; position moves to that ":". False, with line and path
// unchanged, when no "(at " or no ":" after it follows.
bool ExtractLineAndPath(const std::string& stackTrace, size_t& position, int& line,
                        std::string& path);

// True for a path of the project's scripts: one below the engine's current directory, or a
// relative one.
bool IsScriptAssetPath(const std::string& path);

// The location of the first frame when it is a script's; otherwise the first later one whose
// path is relative, or the first frame's when none is. Line -1 and an empty path when the trace
// has no location. True when a frame after the first was looked for.
bool ExceptionToLineAndPath(const std::string& stackTrace, int& line, std::string& path);
