#pragma once

#include <string>
#include <vector>

// Path-name rules shared by every part of the engine. Paths use "/" as separator; nothing here
// touches the file system.

// Joins with exactly one "/" at the seam; an empty side gives the other side.
std::string AppendPathName(const std::string& base, const std::string& name);
// path + "." + extension, or path when the extension is empty.
std::string AppendPathNameExtension(const std::string& path, const std::string& extension);
// The text after the last "." of the last component; empty when that component has none.
std::string GetPathNameExtension(const std::string& path);
// The path cut before the last "." of its last component.
std::string DeletePathNameExtension(const std::string& path);
// The text after the last "/"; the whole path when there is none.
std::string GetLastPathNameComponent(const std::string& path);
// The text before the last "/"; empty when there is none.
std::string DeleteLastPathNameComponent(const std::string& path);
// path begins with prefix, ignoring ASCII case, and the match ends at a component boundary.
bool StartsWithPath(const std::string& path, const std::string& prefix);
// The non-empty pieces between separators, in order.
std::vector<std::string> FindSeparatedPathComponents(const char* text, size_t length,
                                                     char separator);
// Turns every "\" into "/", in place.
void ConvertSeparatorsToVektu(std::string& path);
// Paths already use the platform's separator here.
inline void ConvertSeparatorsToPlatform(std::string&) {}
