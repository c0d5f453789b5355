#pragma once

#include <string>

// The text that the GUI's copy, cut and paste work on: one process-wide string, empty at start,
// kept in memory only (not the system's pasteboard). Main thread only.
std::string GetCopyBuffer();
void SetCopyBuffer(const std::string& text);
