#pragma once

#include <string>

namespace ShadeForm
{
// Tag names (the queue, light-mode and render-type tags and any other) interned into integers, so
// that tags are compared as integers at draw time. Names match without regard to case; a new name
// gets the number of names known before it and keeps the spelling first given. Used where shaders
// are parsed: the main thread.
int GetShaderTagID(const std::string& name);
// The spelling first given for the id, "<unknown tag>" for an id no name has.
const std::string& GetShaderTagName(int id);
// Forgets every tag: the next new name gets 0 again.
void CleanupShaderTags();
} // namespace ShadeForm
