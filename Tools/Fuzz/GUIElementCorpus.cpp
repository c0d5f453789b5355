#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/GUIText.h"
#include "Runtime/Camera/GUITexture.h"
#include "Runtime/Misc/ObjectModelInitialization.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <cstdio>
#include <fstream>
#include <string>

// Writes the seed corpus of the GUI element fuzzer into the folder given as the argument: a file
// with a GUI text (pixel correct and not, with a tab, a newline and UTF-8 text), a GUI texture
// with an inset and borders, and a GUI layer, followed by the bytes that place them.

namespace
{
// Floats that place the elements: a position of (0.5, 0.5, 1) and a scale of (0.25, 0.25).
const float kPlacement[] = {0.5F, 0.5F, 1.0F, 0.25F, 0.25F, 640.0F, 480.0F, 100.0F, 60.0F};

bool WriteSeed(const std::string& folder, const std::string& name, bool pixelCorrect)
{
    GUIText* text = CreateObjectFromCode<GUIText>();
    text->SetText("Tap\tStart\n\xC5\x81\xE4\xB8\x80 \xFF tail");
    text->SetAnchor(4);
    text->SetAlignment(1);
    text->SetPixelOffset(Vector2f(3.0F, -2.0F));
    text->SetPixelCorrect(pixelCorrect);
    GUITexture* texture = CreateObjectFromCode<GUITexture>();
    texture->SetPixelInset(Rectf(-24.0F, -24.0F, 48.0F, 48.0F));
    texture->SetBorders(4, 4, 2, 2);
    GUILayer* layer = CreateObjectFromCode<GUILayer>();

    SerializedFileWriter writer;
    writer.AddObject(1, ClassID(GUIText), *text);
    writer.AddObject(2, ClassID(GUITexture), *texture);
    writer.AddObject(3, ClassID(GUILayer), *layer);
    const std::string path = folder + "/" + name;
    const bool written = writer.WriteToFile(path);
    std::ofstream(path, std::ios::binary | std::ios::app)
        .write(reinterpret_cast<const char*>(kPlacement), sizeof(kPlacement));
    DestroySingleObject(text);
    DestroySingleObject(texture);
    DestroySingleObject(layer);
    return written;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: GUIElementCorpus FOLDER\n");
        return 2;
    }
    InitializeObjectModelClasses();
    InitializeObjectModelHandlers();
    const std::string folder = argv[1];
    return WriteSeed(folder, "pixel-correct", true) && WriteSeed(folder, "viewport", false) ? 0 : 1;
}
