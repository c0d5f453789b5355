#pragma once

#include <memory>
#include <string>

class PathNamePersistentManager;

// The script GUI as the player draws it from the built data: the built-in resources of the build's
// Data folder (the default skin, the built-in font and the GUI shaders), the generated textures, a
// screen of the given size and the GUI manager. Needs the graphics device and, for the skin's
// script, the script manager; made after both and dropped before them.
class BuiltDataGUIForTests
{
public:
    BuiltDataGUIForTests(int width, int height);
    // The same from the built-in resources of another built Data folder.
    BuiltDataGUIForTests(int width, int height, const std::string& dataFolder);
    ~BuiltDataGUIForTests();
    BuiltDataGUIForTests(const BuiltDataGUIForTests&) = delete;
    BuiltDataGUIForTests& operator=(const BuiltDataGUIForTests&) = delete;

private:
    std::unique_ptr<PathNamePersistentManager> m_Files;
};
