#pragma once

#include "Tools/LoopbackParleyServer/LoopbackParleyServer.h"

#include <memory>
#include <string>
#include <vector>

// The folder of the game's build, which holds its "Data".
std::string GameFolder();

// Both back ends of a match, by their names in VEKTU_MATCH_BACKEND.
extern const char* const kBackEnds[2];

// The variables that put a player on the back end: a free port of the engine's networking, or
// the realtime server this object runs for Parley.
class BackEnd
{
public:
    explicit BackEnd(const std::string& name);

    bool Ready() const { return !m_Variable.empty(); }
    const std::string& Name() const { return m_Name; }

    std::vector<std::string> Player(const std::string& role, const std::string& name,
                                    const std::string& seconds, const std::string& team) const;

private:
    std::string m_Name;
    std::string m_Variable;
    std::unique_ptr<LoopbackParleyServer> m_Server;
};
