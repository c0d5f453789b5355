#pragma once

#include <string>

// This test program keeps its persistent data (the player preferences, screenshots) in a
// temporary folder of its own, set up before the first test and removed after the last.
std::string GetPersistentDataFolderForTests();
