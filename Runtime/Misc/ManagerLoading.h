#pragma once

#include <string>
#include <vector>

// Seam of the loading of the game managers from the main data file into the manager context. It
// lands with the level loading; until then nothing is read from the file: the calls below load
// no manager and report no problem, so the manager slots stay as start-up left them.

// The player settings, input, build settings, render manager and quality settings; the problem
// as text, empty when there is none.
std::string PlayerLoadSettingsAndInput(const std::string& path);
// Every global manager (slots 0 to 17); the problem as text, empty when there is none.
std::string PlayerLoadGlobalManagers(const std::string& path);
// Fills every manager slot from the managers loaded now (those given first).
void LoadManagers(const std::vector<int>& managerInstanceIDs);
