#pragma once

#include <string>
#include <utility>
#include <vector>

class Font;
class Texture2D;

// Bakes a TrueType face into a table font: each character's alpha bitmap at a pixel size packed,
// one pixel apart, into one power-of-two alpha texture (rows bottom up, as the device samples
// them), quads in pixels with y upward from the pen at the top of the line (the face's ascent
// above the baseline), rounded advances, the face's line height and ascent, and the kerning pairs
// the face gives for the characters. Characters the face lacks are left out. Runs in the data
// builder, never in the player.
class FontBaker
{
public:
    typedef std::pair<unsigned int, unsigned int> CharacterRange;

    // Reads the checked values; false, with the reason, when the file is missing or no font,
    // the size is not positive or a range is empty or reversed, and then nothing is changed.
    static bool Bake(const std::string& path, int pixelSize,
                     const std::vector<CharacterRange>& ranges, Font& font, Texture2D& texture,
                     std::string* error);
    // Ranges as "32-126, 160-255" (a single code stands for itself); false, with the reason, on
    // anything else.
    static bool ParseRanges(const std::string& text, std::vector<CharacterRange>* ranges,
                            std::string* error);
};
