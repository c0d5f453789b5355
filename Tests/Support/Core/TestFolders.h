#pragma once

#include <string>

// The source tree and the build folder the test programs were built from. ctest's environment
// ("VEKTU_SOURCE_DIR", "VEKTU_BUILD_DIR") wins; a program started by hand, from any folder,
// falls back to the folders it was compiled for.
std::string GetSourceFolderForTests();
std::string GetBuildFolderForTests();
// The text of a file of the source tree by its path from the tree's root; empty when it cannot
// be read.
std::string ReadSourceFileForTests(const std::string& path);
