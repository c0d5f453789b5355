#pragma once

#include "Tests/Support/Core/TemporaryFolder.h"

#include <string>

// The Data folder the build writes beside the player from the demo's description.
std::string BuiltDemoDataFolder();
// Writes "Data" into the bundle folder with the data builder from a description (saved there as
// fileName), with the build's assemblies as its "Managed".
void BuildDataFolderForTests(const TemporaryFolder& bundle, const std::string& fileName,
                             const std::string& description);
