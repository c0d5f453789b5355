#include "Runtime/Filters/Misc/TextMeshGenerator2.h"

// Nothing is cached before the fonts and text land.

void TextMeshGenerator2::GarbageCollect() {}

void TextMeshGenerator2::Flush() {}
