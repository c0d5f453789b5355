#include "Tools/Fuzz/TextLayoutFuzzInput.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

// Writes the seed corpus of the text layout fuzzer into the folder given as the argument: texts
// with words, tabs, newlines, kerning pairs and code units beyond Latin-1, each behind a header
// that wraps them at a width, anchors them and measures them with a padded, word-wrapping style.

namespace
{
void PutFloat(std::vector<uint8_t>& header, size_t at, float value)
{
    std::memcpy(header.data() + at, &value, sizeof(value));
}

bool WriteSeed(const std::string& path, int anchor, float wrapWidth, const std::u16string& text)
{
    std::vector<uint8_t> bytes(kTextLayoutHeaderBytes, 0);
    bytes[0] = static_cast<uint8_t>(anchor);
    PutFloat(bytes, 1, wrapWidth);
    bytes[5] = 0;
    bytes[6] = 12;
    for (size_t i = 8; i < 40; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7);
    PutFloat(bytes, 40, 40.0F);
    bytes[44] = 4;
    bytes[60] = 1;
    bytes[61] = 1;
    PutFloat(bytes, 64, 100.0F);
    for (const char16_t unit : text)
    {
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: TextLayoutCorpus FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    const bool written =
        WriteSeed(folder + "/wrapped", 0, 60.0F, u"AVATAR wraps at sixty pixels\tand on\n") &&
        WriteSeed(folder + "/centred", 4, 0.0F, u"Two\nlines \u0141\u0161 \u4e00 T") &&
        WriteSeed(folder + "/right", 8, 25.0F, u"Averyveryverylongword\t\t end  ") &&
        WriteSeed(folder + "/empty", 9, 0.0F, u"");
    return written ? 0 : 1;
}
