#pragma once

#include "Tests/Support/Core/TestFolders.h"
#include "Tests/Support/Core/ToolProcess.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// What a run of the real player printed (standard output and error together) and its status.
struct PlayerRun
{
    std::string output;
    int exitStatus = -1;
};

// Runs build/bin/vektu-player headless on the bundle folder (the folder that holds "Data"), with
// the frame limit when given (null: none), and waits for it to end; a run that takes longer than
// two minutes is stopped and ends with status 124.
PlayerRun RunPlayerForTests(const std::string& bundleFolder, const char* quitAfterFrames);
// Runs one player per list of environment variables ("NAME=value") at once, headless on the
// bundle folder without a frame limit, and waits for them all, each stopped after two minutes
// like a single run; their runs in the order of the lists.
std::vector<PlayerRun>
RunPlayersForTests(const std::string& bundleFolder,
                   const std::vector<std::vector<std::string>>& environments);
// Starts build/bin/vektu-player headless on the bundle folder with the variables ("NAME=value")
// and without a frame limit, as a process whose output the test reads as it comes and which it
// may signal; killed when it goes, unless it ended.
std::unique_ptr<ToolProcess> StartPlayerForTests(const std::string& bundleFolder,
                                                 const std::vector<std::string>& environment);
// The folder of build/bin/vektu-player, which holds the demo's "Data".
std::string PlayerFolderForTests();
// A UDP port of 127.0.0.1 that was free a moment ago; 0 when none could be bound.
int FreeUdpPortForTests();
// Reads the player's lines until one that begins with the text; everything read goes into the
// transcript. False, with a failure, when the player ends or a minute passes first.
bool AwaitPlayerLine(ToolProcess& player, const std::string& start, std::string& transcript);
// The same for several texts that may come in any order: reads until a line has begun with each.
bool AwaitPlayerLines(ToolProcess& player, std::vector<std::string> starts,
                      std::string& transcript);
// Reads the player's output until it ends, then what is left in its pipe; its status, or -1 for a
// player that runs past the limit, which is left for its process's end to kill.
int ReadPlayerToEnd(ToolProcess& player, std::string& transcript, int limitMs);
// Whether every line appears in the output, each after the one before it.
testing::AssertionResult PrintedInOrder(const std::string& output,
                                        const std::vector<std::string>& lines);
