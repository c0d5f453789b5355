#pragma once

#include <cstddef>
#include <cstdio>
#include <jpeglib.h>

// Points a decompressor at bytes held in memory (the caller keeps them alive while it decodes).
// Reading past the end issues libjpeg's premature-end warning and supplies an end-of-image
// marker, so a truncated file decodes up to its cut and ends cleanly instead of failing. The
// source lives in the decompressor's permanent pool and goes with it.
void jpeg_memory_src(j_decompress_ptr info, const unsigned char* data, size_t size);
