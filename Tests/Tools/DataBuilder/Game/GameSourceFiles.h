#pragma once

// Files of the game's source tree that its test programs read, in a source the build writes for
// each program (Tests/CMakeLists.txt); a program defines only those it reads.
extern const char kSourceGameData[];
extern const char kSourceGameNames[];
extern const char kSourceWebServiceConf[];
