#pragma once

#include <string>
#include <vector>

// The process-wide tables between tag numbers and tag names and between layer numbers (0 to 31)
// and layer names. Built-in tags are 0 to 7, user tags start at 20000; layers 0 to 7 are
// built-in, 8 to 31 named by the project. A name or number registered twice keeps its first
// registration and is reported as information. Main thread only.

const unsigned long kFirstUserTag = 20000;
const unsigned long kLastUserTag = 30000;
const unsigned long kLayerCount = 32;
const unsigned long kFirstUserLayer = 8;

// Clears the tables, then registers the built-in tags and layers.
void RegisterDefaultTagsAndLayerMasks();
void RegisterTag(unsigned long tag, const std::string& name);
void RegisterLayer(unsigned long layer, const std::string& name);
// -1 for an unknown name.
int StringToTag(const std::string& name);
// "" for an unknown number.
const std::string& TagToString(unsigned long tag);
// -1 for an unknown name.
int StringToLayer(const std::string& name);
// "" for an unnamed layer; a number of 32 or more is reported as an error.
const std::string& LayerToString(unsigned long layer);
int GetDefaultLayer();
// The names of the tags numbered first to last, in ascending number.
std::vector<std::string> GetTagNamesInRange(unsigned long first, unsigned long last);
