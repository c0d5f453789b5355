#pragma once

#include <string>
#include <vector>

class ImageReference;

// PNG encoding of images (libpng). RGB24 and RGB565 images become 8-bit RGB files, every other
// uncompressed format 8-bit RGBA; the image's top row (its last row in memory) is written first.

// Replaces the bytes of out with the PNG file; false when the image has no pixels or the encoder
// fails.
bool ConvertImageToPNGBuffer(const ImageReference& image, std::vector<unsigned char>& out);
// Encodes and writes the file; false when either step fails.
bool ConvertImageToPNGFile(const ImageReference& image, const std::string& path);
