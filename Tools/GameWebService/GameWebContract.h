#pragma once

#include "Tools/GameWebService/FormReader.h"
#include "Tools/GameWebService/GameWebFixtures.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <vector>

struct HttpRequest;

struct GameWebContractOptions
{
    GameWebFixtures fixtures;
    // B: what "{base}" stands for, ending in '/'.
    std::string base;
    // What "{NAME}" stands for in the fixture texts.
    std::map<std::string, std::string> values;
    // Where "maps/<file>" is served from; nothing is when empty.
    std::string mapsFolder;
    // Where screenshots are stored; they are only counted when empty.
    std::string uploadsFolder;
};

// One answer of the service, and what its request line says besides the status.
struct GameWebAnswer
{
    int status = 200;
    std::string body;
    std::string contentType = "text/plain; charset=utf-8";
    // The player whose signature was accepted, when one was.
    std::string signer;
    // A note for the request line (the size of a stored screenshot).
    std::string note;
};

// A report the game sent (platform, latency, a kill's count, code or any signed report without a
// handler of its own): its path under the account base, the signer, and its fields without the
// password and the signature.
struct GameWebReport
{
    std::string page;
    std::string signer;
    std::vector<std::pair<std::string, std::string>> fields;
};

// The service's answers: routes a request by its path, reads its form, checks identities and
// keeps the accounts, friends and reports in memory. Safe to call from any thread.
class GameWebContract
{
public:
    explicit GameWebContract(GameWebContractOptions options);

    GameWebAnswer Respond(const HttpRequest& request);

    std::vector<GameWebReport> GetReports() const;
    int GetScreenshotCount() const;

private:
    GameWebAnswer RespondToAccount(const std::string& page, const HttpRequest& request,
                                   const Form& form);
    GameWebAnswer RespondToSigned(const std::string& page, const Form& form);
    GameWebAnswer Login(const Form& form);
    GameWebAnswer Register(const Form& form);
    GameWebAnswer Screenshot(const Form& form);
    GameWebAnswer MapFile(const std::string& file) const;
    GameWebAnswer Report(const std::string& page, const Form& form, const std::string& signer);
    // False with the refusal when the identity fields are missing, misplaced or wrong.
    bool CheckIdentity(const Form& form, GameWebAnswer* refusal) const;
    std::string Profile(const std::string& name) const;
    std::string Filled(const std::string& text) const;
    GameWebAccount* FindAccount(const std::string& name);
    const GameWebAccount* FindAccount(const std::string& name) const;
    bool HasAccount(const std::string& name) const;
    bool PasswordMatches(const std::string& name, const std::string& password) const;
    bool IsPortalPassword(const std::string& name, const std::string& password) const;

    GameWebContractOptions m_Options;
    mutable std::mutex m_Mutex;
    std::mt19937_64 m_Sessions;
    std::vector<GameWebReport> m_Reports;
    int m_Screenshots = 0;
};
