// The back ends the match processes play on, and where the game's build is.
#include "Tests/Tools/DataBuilder/GameMatch/MatchBackEnd.h"
#include "Tests/Support/Core/PlayerRun.h"
#include "Tests/Support/Core/TemporaryUserDataFolder.h"

#include <filesystem>

namespace
{
// The players of every test of the program keep their settings in a folder of their own.
const bool gUserDataFolder = []
{
    ::testing::AddGlobalTestEnvironment(new TemporaryUserDataFolder);
    return true;
}();
} // namespace

std::string GameFolder()
{
    return std::filesystem::absolute(GetBuildFolderForTests() + "/game");
}

const char* const kBackEnds[2] = {"engine", "parley"};

BackEnd::BackEnd(const std::string& name)
    : m_Name(name)
{
    if (name == "parley")
    {
        m_Server = std::make_unique<LoopbackParleyServer>();
        if (m_Server->IsRunning())
            m_Variable = "VEKTU_PARLEY_SERVER=127.0.0.1:" +
                         std::to_string(m_Server->GetPort(ParleyRole::Master));
    }
    else if (const int port = FreeUdpPortForTests(); port != 0)
        m_Variable = "VEKTU_MATCH_PORT=" + std::to_string(port);
}

std::vector<std::string> BackEnd::Player(const std::string& role, const std::string& name,
                                         const std::string& seconds, const std::string& team) const
{
    return {"VEKTU_MATCH_BACKEND=" + m_Name, "VEKTU_MATCH_ROLE=" + role,
            "VEKTU_MATCH_NAME=" + name,      "VEKTU_MATCH_SECONDS=" + seconds,
            "VEKTU_MATCH_TEAM=" + team,      m_Variable};
}
