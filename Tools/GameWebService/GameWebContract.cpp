/*
 * Answers the game's web requests from fixtures held in memory. Respond parses the body, then
 * routes by path: "/account/" pages go on to RespondToAccount, which handles the open ones and
 * hands the rest to RespondToSigned, where CheckIdentity must pass before the page is looked at.
 * Signed pages without a handler of their own end in Report, which keeps their text fields for
 * GetReports. One mutex guards the accounts, the reports, the screenshot count and the random
 * generator; it is not recursive, so a method that locks it must not be called with it held, while
 * FindAccount needs it held.
 */
#include "Tools/GameWebService/GameWebContract.h"

#include "Tools/LoopbackHttpServer/HttpRequest.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace
{
const char kAccountPrefix[] = "/account/";
const char kMenuPrefix[] = "/menu/";
const char kMapsPrefix[] = "/maps/";
const char kWrongLogin[] = "Wrong name or password.";
const size_t kMaxNameLength = 32;
const size_t kMaxMapFileSize = 256 * 1024 * 1024;
const char kPngSignature[] = "\x89PNG\r\n\x1a\n";
// The order is part of the protocol: CheckIdentity reads these fields by index, and Report skips
// the first four of a signed form.
const char* const kIdentityFields[] = {"name", "password", "number", "signature"};
const int kNumberRange = 50000;
const size_t kPortalPasswordLength = 15;

GameWebAnswer Refusal(int status, const std::string& reason)
{
    GameWebAnswer answer;
    answer.status = status;
    answer.body = "refused: " + reason;
    return answer;
}

GameWebAnswer Text(const std::string& body)
{
    GameWebAnswer answer;
    answer.body = body;
    return answer;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

std::string Join(const std::vector<std::string>& parts, const char* separator)
{
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i)
        text += (i == 0 ? "" : separator) + parts[i];
    return text;
}

// Profile puts '#' between its fields and '|' between friends, so a name holding either would
// break the record apart.
bool IsAllowedName(const std::string& name)
{
    return !name.empty() && name.size() <= kMaxNameLength &&
           name.find_first_of("#|") == std::string::npos && IsGameWebPlainText(name);
}

// Without slashes and without a leading dot, the name cannot lead out of the maps folder.
bool IsMapFileName(const std::string& name)
{
    return !name.empty() && name.size() <= 128 && name[0] != '.' &&
           name.find_first_not_of(
               "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-") ==
               std::string::npos;
}

// At most five digits keep atoi within int. "49999" passes; "50000" is refused by the last test,
// though *number is set by then.
bool ParseNumber(const std::string& text, int* number)
{
    if (text.empty() || text.size() > 5 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *number = std::atoi(text.c_str());
    return *number < kNumberRange;
}

// The missing one of the named fields, or null when all are there as text fields.
const char* MissingField(const Form& form, std::initializer_list<const char*> names)
{
    for (const char* name : names)
    {
        const FormField* field = form.Find(name);
        if (field == nullptr || field->isFile)
            return name;
    }
    return nullptr;
}

GameWebAnswer MissingFieldRefusal(const char* name)
{
    return Refusal(400, std::string("missing field \"") + name + "\"");
}
} // namespace

GameWebContract::GameWebContract(GameWebContractOptions options)
    : m_Options(std::move(options))
    , m_Sessions(std::random_device()())
{
}

GameWebAnswer GameWebContract::Respond(const HttpRequest& request)
{
    // The reader takes bodies by their length only; chunks would be read as the next request.
    if (request.FindHeader("Transfer-Encoding") != nullptr)
        return Refusal(400, "bodies in chunks are not read");
    Form form;
    std::string reason;
    // Runs before any routing, so a malformed body gets 400 even on a page that needs no form.
    if (!ReadForm(request, &form, &reason))
        return Refusal(400, reason);
    const std::string& path = request.path;
    const bool get = request.method == "GET";
    // Comes before the GET check, since account pages have their own method rules. sizeof counts
    // the closing zero, so 10 - 1 = 9 characters are cut and "/account/login" leaves "login".
    if (StartsWith(path, kAccountPrefix))
        return RespondToAccount(path.substr(sizeof(kAccountPrefix) - 1), request, form);
    if (!get)
        return Refusal(405, "expected GET");
    if (path == "/site")
        return Text(m_Options.base + "account/");
    if (StartsWith(path, kMenuPrefix))
    {
        const std::string name = path.substr(sizeof(kMenuPrefix) - 1);
        // A known menu name without a fixture answers 200 with an empty text; an unknown name
        // falls through to the 404.
        for (const std::string& known : GetGameWebMenuNames())
            if (name == known)
            {
                const auto text = m_Options.fixtures.menu.find(name);
                return Text(text == m_Options.fixtures.menu.end() ? "" : Filled(text->second));
            }
    }
    if (StartsWith(path, kMapsPrefix))
        return MapFile(path.substr(sizeof(kMapsPrefix) - 1));
    return Refusal(404, "no such page");
}

GameWebAnswer GameWebContract::RespondToAccount(const std::string& page, const HttpRequest& request,
                                                const Form& form)
{
    const bool get = request.method == "GET";
    // Read without the lock: the parts used here do not change after construction, only the
    // accounts do.
    const GameWebFixtures& fixtures = m_Options.fixtures;
    // A signed request to the score boards' page is a kill, death or win report.
    const bool signedScores = page == "scores" && !get;
    if (page == "channel" || page == "maps" || page == "myip" ||
        (page == "scores" && !signedScores))
    {
        if (!get)
            return Refusal(405, "expected GET");
        if (page == "channel")
            return Text(Filled(fixtures.channel));
        if (page == "myip")
            return Text(request.peerAddress);
        if (page == "maps")
        {
            std::string text;
            for (const std::string& record : fixtures.maps)
                text += Filled(record) + "\r\n";
            return Text(text);
        }
        std::vector<std::string> boards;
        for (const auto& [name, text] : fixtures.scoreboards)
            boards.push_back(name);
        return Text(Join(boards, ";"));
    }
    if (request.method != "POST")
        return Refusal(405, "expected POST");
    if (page == "login")
        return Login(form);
    if (page == "register")
        return Register(form);
    if (page == "screenshot")
        return Screenshot(form);
    if (page == "platform" || page == "latency" || page == "stats")
    {
        const char* field = page == "platform" ? "platform" : page == "latency" ? "time" : "event";
        if (const char* missing = MissingField(form, {field}))
            return MissingFieldRefusal(missing);
        if (page == "platform" && form.Find("ip") == nullptr)
            return MissingFieldRefusal("ip");
        return Report(page, form, "");
    }
    if (page == "scoreboard")
    {
        if (const char* missing = MissingField(form, {"board"}))
            return MissingFieldRefusal(missing);
        const auto board = fixtures.scoreboards.find(form.Find("board")->value);
        if (board == fixtures.scoreboards.end())
            return Refusal(404, "no such board");
        return Text(Filled(board->second));
    }
    // A form with either field is taken as an attempt at a signed request, so an unknown page then
    // gets a refusal from CheckIdentity or, once the identity is accepted, is kept as a report.
    if (form.Find("name") == nullptr && form.Find("signature") == nullptr)
        return Refusal(404, "no such page");
    return RespondToSigned(page, form);
}

bool GameWebContract::CheckIdentity(const Form& form, GameWebAnswer* refusal) const
{
    for (size_t i = 0; i < 4; ++i)
        if (form.fields.size() <= i || form.fields[i].name != kIdentityFields[i] ||
            form.fields[i].isFile)
        {
            *refusal = Refusal(400, "the identity fields do not come first");
            return false;
        }
    const std::string& name = form.fields[0].value;
    const std::string& number = form.fields[2].value;
    int parsed = 0;
    // The number is signed as the text that was sent, so "007" and "7" need different signatures;
    // parsed serves the range check alone. For name Ann and number 7 the signed text is "Ann7"
    // with the secret behind it.
    if (!ParseNumber(number, &parsed) ||
        GameWebSignature(name + number + m_Options.fixtures.secret) != form.fields[3].value)
    {
        *refusal = Refusal(403, "bad signature");
        return false;
    }
    if (!PasswordMatches(name, form.fields[1].value))
    {
        *refusal = Refusal(403, "unknown player");
        return false;
    }
    return true;
}

GameWebAnswer GameWebContract::RespondToSigned(const std::string& page, const Form& form)
{
    GameWebAnswer answer;
    if (!CheckIdentity(form, &answer))
        return answer;
    const std::string signer = form.fields[0].value;
    if (page == "profile")
    {
        // HasAccount and Profile lock separately. That works because accounts are added but never
        // removed, so the player found by the first is still there for the second.
        if (const char* missing = MissingField(form, {"player"}))
            answer = MissingFieldRefusal(missing);
        else if (!HasAccount(form.Find("player")->value))
            answer = Refusal(404, "no such player");
        else
            answer = Text(Profile(form.Find("player")->value));
    }
    else if (page == "friends")
    {
        const char* missing = MissingField(form, {"friends"});
        const std::string friends = missing ? "" : form.Find("friends")->value;
        if (missing)
            answer = MissingFieldRefusal(missing);
        else if (friends.find('#') != std::string::npos || !IsGameWebPlainText(friends))
            answer = Refusal(400, "a friend's name holds '#' or control characters");
        else
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            // Not null, since CheckIdentity has found this account. The pointer is used under the
            // same lock, because a registration may move the accounts in memory.
            GameWebAccount* account = FindAccount(signer);
            account->friends.clear();
            size_t start = 0;
            // The new list replaces the old one whole. "a||b" gives a, an empty piece that is
            // skipped, and b; an empty text just leaves the friends cleared.
            while (start <= friends.size())
            {
                size_t end = friends.find('|', start);
                if (end == std::string::npos)
                    end = friends.size();
                if (end > start)
                    account->friends.push_back(friends.substr(start, end - start));
                start = end + 1;
            }
        }
    }
    else if (page == "code" && MissingField(form, {"code"}) != nullptr)
        answer = MissingFieldRefusal("code");
    else
        answer = Report(page, form, signer);
    // Set last because the branches replace the whole answer; refusals given after the identity
    // check carry the signer too.
    answer.signer = signer;
    return answer;
}

GameWebAnswer GameWebContract::Login(const Form& form)
{
    // A missing field, an unknown name and a wrong password all give the same text, with status
    // 200.
    if (MissingField(form, {"name", "password", "platform"}) != nullptr ||
        !PasswordMatches(form.Find("name")->value, form.Find("password")->value))
        return Text(kWrongLogin);
    // Taken only after PasswordMatches has released the lock it took itself. The generator changes
    // its state with each draw, so draws need the lock.
    std::lock_guard<std::mutex> lock(m_Mutex);
    // A positive 63-bit number reads as a 64-bit integer in every client.
    return Text(std::to_string((m_Sessions() >> 1) | 1));
}

GameWebAnswer GameWebContract::Register(const Form& form)
{
    if (const char* missing = MissingField(form, {"name", "password"}))
        return MissingFieldRefusal(missing);
    const std::string& name = form.Find("name")->value;
    const std::string& password = form.Find("password")->value;
    if (!m_Options.fixtures.portal && IsPortalPassword(name, password))
        return Refusal(403, "portal registrations are off");
    if (!IsAllowedName(name) || password.empty())
        return Text("The name is not allowed.");
    // Held from the lookup to the push_back, so two requests at once cannot both register one
    // name.
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (FindAccount(name) != nullptr)
        return Text("The name is taken.");
    GameWebAccount account;
    account.name = name;
    char salt[17];
    snprintf(salt, sizeof(salt), "%016llx", static_cast<unsigned long long>(m_Sessions()));
    account.salt = salt;
    account.passwordHash = HashGameWebPassword(account.salt, password);
    m_Options.fixtures.accounts.push_back(account);
    return Text("Registered.");
}

GameWebAnswer GameWebContract::Screenshot(const Form& form)
{
    if (MissingField(form, {"name"}) != nullptr)
        return MissingFieldRefusal("name");
    const FormField* file = form.Find("file");
    if (file == nullptr || !file->isFile)
        return Refusal(400, "missing file part \"file\"");
    if (file->value.compare(0, 8, kPngSignature, 8) != 0)
        return Refusal(400, "the file part is not a PNG");
    // The index is drawn in a short scope of its own, so the disk write does not hold up other
    // requests and Report below can take the lock. A failed write still uses up its index.
    int index;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        index = ++m_Screenshots;
    }
    if (!m_Options.uploadsFolder.empty())
    {
        std::ofstream stored(m_Options.uploadsFolder + "/screenshot-" + std::to_string(index) +
                                 ".png",
                             std::ios::binary);
        // A file that could not be opened fails this write as well, so one test covers both.
        if (!stored.write(file->value.data(), static_cast<std::streamsize>(file->value.size())))
            return Refusal(500, "cannot store the screenshot");
    }
    GameWebAnswer answer = Report("screenshot", form, "");
    answer.note = "screenshot of " + std::to_string(file->value.size()) + " bytes";
    return answer;
}

GameWebAnswer GameWebContract::MapFile(const std::string& file) const
{
    if (m_Options.mapsFolder.empty() || !IsMapFileName(file))
        return Refusal(404, "no such map file");
    std::ifstream stream(m_Options.mapsFolder + "/" + file, std::ios::binary);
    if (!stream.is_open())
        return Refusal(404, "no such map file");
    std::ostringstream contents;
    contents << stream.rdbuf();
    GameWebAnswer answer = Text(contents.str());
    if (answer.body.size() > kMaxMapFileSize)
        return Refusal(500, "map file over the limit");
    // The size test keeps file.size() - 4 from wrapping around for short names. The match is
    // case-sensitive, so "a.PNG" is sent as a plain byte stream.
    answer.contentType = file.size() > 4 && file.compare(file.size() - 4, 4, ".png") == 0
                             ? "image/png"
                             : "application/octet-stream";
    return answer;
}

GameWebAnswer GameWebContract::Report(const std::string& page, const Form& form,
                                      const std::string& signer)
{
    GameWebReport report;
    report.page = page;
    report.signer = signer;
    // A signed form has passed CheckIdentity, so its first four fields are the identity and stay
    // out of the report. The signer is not empty then, because neither the fixture loader nor
    // Register accepts an empty name.
    for (size_t i = signer.empty() ? 0 : 4; i < form.fields.size(); ++i)
        if (!form.fields[i].isFile)
            report.fields.emplace_back(form.fields[i].name, form.fields[i].value);
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Reports.push_back(std::move(report));
    return Text("");
}

std::vector<GameWebReport> GameWebContract::GetReports() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Reports;
}

int GameWebContract::GetScreenshotCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Screenshots;
}

std::string GameWebContract::Profile(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // The account must exist, as the pointer is used untested; the caller asks HasAccount first.
    // Name Ann, friends Bob and Cy, rank 3, info hi and no extra give "Ann#Bob|Cy#3#hi#".
    const GameWebAccount* account = FindAccount(name);
    return account->name + "#" + Join(account->friends, "|") + "#" + std::to_string(account->rank) +
           "#" + Filled(account->info) + "#" + Filled(account->extra);
}

// Copies the text and replaces each "{NAME}" in one pass; what is put in is not scanned again.
// With A standing for 1 and no value for B, "x{A}y{B}" becomes "x1y{B}", as an unknown name keeps
// its braces. It takes no lock, so Profile can call it while holding one.
std::string GameWebContract::Filled(const std::string& text) const
{
    std::string filled;
    size_t at = 0;
    for (;;)
    {
        const size_t open = text.find('{', at);
        const size_t close = open == std::string::npos ? open : text.find('}', open);
        if (close == std::string::npos)
            return filled + text.substr(at);
        const std::string name = text.substr(open + 1, close - open - 1);
        const auto value = m_Options.values.find(name);
        filled += text.substr(at, open - at);
        if (name == "base")
            filled += m_Options.base;
        else if (value != m_Options.values.end())
            filled += value->second;
        else
            filled += text.substr(open, close - open + 1);
        at = close + 1;
    }
}

// The caller must hold m_Mutex for the call and for as long as it uses the pointer. Null when no
// account has the name; the match is case-sensitive.
GameWebAccount* GameWebContract::FindAccount(const std::string& name)
{
    for (GameWebAccount& account : m_Options.fixtures.accounts)
        if (account.name == name)
            return &account;
    return nullptr;
}

const GameWebAccount* GameWebContract::FindAccount(const std::string& name) const
{
    return const_cast<GameWebContract*>(this)->FindAccount(name);
}

bool GameWebContract::HasAccount(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return FindAccount(name) != nullptr;
}

bool GameWebContract::PasswordMatches(const std::string& name, const std::string& password) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    const GameWebAccount* account = FindAccount(name);
    return account != nullptr &&
           HashGameWebPassword(account->salt, password) == account->passwordHash;
}

bool GameWebContract::IsPortalPassword(const std::string& name, const std::string& password) const
{
    // Compares with the first 15 of the signature's 32 hex digits. The signed text is the name and
    // the secret, without a number as in CheckIdentity.
    return password ==
           GameWebSignature(name + m_Options.fixtures.secret).substr(0, kPortalPasswordLength);
}
