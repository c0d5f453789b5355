/*
 * Loads the service's data from a folder of text files, and holds the hashes and text rules that
 * the loaders and the running service share. LoadGameWebFixtures runs the loaders in turn and
 * stops at the first that fails, leaving "file:line: reason" or "file: reason" in the error.
 * Settings, accounts, maps and the channel text must be there; menu texts and the scoreboards
 * folder may be absent. File contents come through ReadFile, which limits their size.
 */
#include "Tools/GameWebService/GameWebFixtures.h"

#include <openssl/evp.h>

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>

namespace
{
const size_t kMaxFixtureSize = 4 * 1024 * 1024;

// Two lower-case digits a byte, high half first: 175 gives 10 and 15, so "af".
std::string Hex(const unsigned char* bytes, unsigned length)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (unsigned i = 0; i < length; ++i)
    {
        text.push_back(kDigits[bytes[i] >> 4]);
        text.push_back(kDigits[bytes[i] & 15]);
    }
    return text;
}

// OpenSSL sets length to the size of the digest in use: 32 bytes and so 64 digits for SHA-256, 16
// and 32 for MD5.
std::string Digest(const EVP_MD* type, const std::string& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, type, nullptr);
    return Hex(digest, length);
}

// False when the file is there but cannot be read, or is beyond any fixture's size.
bool ReadFile(const std::string& path, std::string* contents, bool* present)
{
    std::ifstream file(path, std::ios::binary);
    *present = file.is_open();
    contents->clear();
    if (!*present)
        return true;
    std::ostringstream stream;
    stream << file.rdbuf();
    *contents = stream.str();
    return contents->size() <= kMaxFixtureSize;
}

// The file's text without its closing line ends, which editors add.
std::string WithoutClosingLineEnds(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// Blank lines are kept, so that index i is line i + 1 of the file in error messages. One '\r' is
// dropped from the end of a line, for files with Windows line ends.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Keeps empty parts and gives at least one: "a##b" gives a, an empty part and b. LoadAccounts
// counts on that for its seven fields, some of which may be empty.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;)
    {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool IsCounter(const std::string& text, int* value)
{
    // Nine digits reach 999999999 at most, which fits an int, so atoi cannot overflow.
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *value = std::atoi(text.c_str());
    return true;
}

// Puts the file's name in front of error messages. Fail returns false so that a loader can report
// and leave in one return statement; the error string belongs to the caller and must outlive this
// object.
struct FixtureFile
{
    std::string name;
    std::string* error;

    bool Fail(size_t line, const std::string& reason) const
    {
        *error = name + ":" + std::to_string(line) + ": " + reason;
        return false;
    }
    bool Fail(const std::string& reason) const
    {
        *error = name + ": " + reason;
        return false;
    }
};

bool ReadFixture(const std::string& folder, const FixtureFile& file, bool required,
                 std::string* contents)
{
    bool present = false;
    if (!ReadFile(folder + "/" + file.name, contents, &present))
        return file.Fail("cannot be read, or is over 4 MiB");
    if (!present && required)
        return file.Fail("missing");
    return true;
}

bool LoadConfiguration(const std::string& folder, GameWebFixtures* fixtures, std::string* error)
{
    const FixtureFile file = {"service.conf", error};
    std::string text;
    if (!ReadFixture(folder, file, true, &text))
        return false;
    const std::vector<std::string> lines = Lines(text);
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const std::string line = Trimmed(lines[i]);
        if (line.empty() || line[0] == '#')
            continue;
        // Cut at the first '=', so a value may hold further ones. A setting given twice keeps its
        // last value.
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            return file.Fail(i + 1, "expected NAME = VALUE");
        const std::string name = Trimmed(line.substr(0, equals));
        const std::string value = Trimmed(line.substr(equals + 1));
        if (name == "secret" && !value.empty() && IsGameWebPlainText(value))
            fixtures->secret = value;
        else if (name == "portal" && (value == "on" || value == "off"))
            fixtures->portal = value == "on";
        else
            return file.Fail(i + 1, "unknown setting or bad value for \"" + name + "\"");
    }
    if (fixtures->secret.empty())
        return file.Fail("no secret");
    return true;
}

// Upper case is refused because PasswordMatches compares the hash as text with the lower-case
// output of Hex.
bool IsHex(const std::string& text, size_t length)
{
    return text.size() == length && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

bool LoadAccounts(const std::string& folder, GameWebFixtures* fixtures, std::string* error)
{
    const FixtureFile file = {"accounts.txt", error};
    std::string text;
    if (!ReadFixture(folder, file, true, &text))
        return false;
    const std::vector<std::string> lines = Lines(text);
    for (size_t i = 0; i < lines.size(); ++i)
    {
        if (lines[i].empty())
            continue;
        // The order is name, salt, password hash, rank, friends, info, extra; the friends are
        // split again at '|'.
        const std::vector<std::string> fields = Split(lines[i], '#');
        GameWebAccount account;
        if (fields.size() != 7)
            return file.Fail(i + 1, "expected 7 fields separated by '#'");
        account.name = fields[0];
        account.salt = fields[1];
        account.passwordHash = fields[2];
        account.info = fields[5];
        account.extra = fields[6];
        if (account.name.empty() || account.name.find('|') != std::string::npos ||
            !IsGameWebPlainText(account.name))
            return file.Fail(i + 1, "bad name");
        if (account.salt.empty() || !IsGameWebPlainText(account.salt) ||
            !IsHex(account.passwordHash, 64))
            return file.Fail(i + 1, "bad salt or password hash (64 lower-case hex digits)");
        if (!IsCounter(fields[3], &account.rank))
            return file.Fail(i + 1, "bad rank");
        if (!IsGameWebPlainText(account.info) || !IsGameWebPlainText(account.extra))
            return file.Fail(i + 1, "control characters in the info or extra text");
        // An empty friends field splits into one empty part, which is skipped, so the list stays
        // empty.
        for (const std::string& name : Split(fields[4], '|'))
            if (!name.empty())
                account.friends.push_back(name);
        // A second account of the same name could never be found, as FindAccount returns the first
        // match.
        for (const GameWebAccount& other : fixtures->accounts)
            if (other.name == account.name)
                return file.Fail(i + 1, "name given twice");
        fixtures->accounts.push_back(account);
    }
    return true;
}

bool LoadMaps(const std::string& folder, GameWebFixtures* fixtures, std::string* error)
{
    const FixtureFile file = {"maps.txt", error};
    std::string text;
    if (!ReadFixture(folder, file, true, &text))
        return false;
    const std::vector<std::string> lines = Lines(text);
    for (size_t i = 0; i < lines.size(); ++i)
    {
        if (lines[i].empty())
            continue;
        const std::vector<std::string> fields = Split(lines[i], ';');
        int counter = 0;
        if (fields.size() != 5 || fields[0].empty() || !IsGameWebPlainText(fields[0]))
            return file.Fail(i + 1, "expected a URL and four counters separated by ';'");
        for (size_t field = 1; field < fields.size(); ++field)
            if (!IsCounter(fields[field], &counter))
                return file.Fail(i + 1, "bad counter");
        // Kept as the whole line: the counters are only checked, and placeholders in it are filled
        // in when the maps page is answered.
        fixtures->maps.push_back(lines[i]);
    }
    return true;
}

bool LoadTexts(const std::string& folder, GameWebFixtures* fixtures, std::string* error)
{
    std::string text;
    if (!ReadFixture(folder, {"channel.txt", error}, true, &text))
        return false;
    fixtures->channel = WithoutClosingLineEnds(text);
    for (const std::string& name : GetGameWebMenuNames())
    {
        bool present = false;
        if (!ReadFile(folder + "/menu/" + name + ".txt", &text, &present))
            return FixtureFile{"menu/" + name + ".txt", error}.Fail(
                "cannot be read, or is over 4 MiB");
        if (present)
            fixtures->menu[name] = WithoutClosingLineEnds(text);
    }
    return true;
}

// The scores page joins the board names with ';', so one inside a name would split it in two.
bool IsBoardName(const std::string& name)
{
    return !name.empty() && name.find_first_of(";/\\") == std::string::npos && name[0] != '.' &&
           IsGameWebPlainText(name);
}

bool LoadScoreboards(const std::string& folder, GameWebFixtures* fixtures, std::string* error)
{
    // A folder that cannot be opened counts as having no scoreboards, not as an error.
    DIR* directory = opendir((folder + "/scoreboards").c_str());
    if (directory == nullptr)
        return true;
    std::vector<std::string> names;
    while (const dirent* entry = readdir(directory))
    {
        const std::string file = entry->d_name;
        if (file.size() > 4 && file.compare(file.size() - 4, 4, ".txt") == 0)
            names.push_back(file.substr(0, file.size() - 4));
    }
    // The names are gathered first, so that the directory is closed before a loop that can return
    // early.
    closedir(directory);
    for (const std::string& name : names)
    {
        const FixtureFile file = {"scoreboards/" + name + ".txt", error};
        if (!IsBoardName(name))
            return file.Fail("a board name holds ';', '/' or control characters");
        std::string text;
        if (!ReadFixture(folder, file, true, &text))
            return false;
        fixtures->scoreboards[name] = WithoutClosingLineEnds(text);
    }
    return true;
}
} // namespace

// One list serves both the loader and Respond: a name added here is read from the menu folder and
// answered under "/menu/".
const std::vector<std::string>& GetGameWebMenuNames()
{
    static const std::vector<std::string> kNames = {
        "banned",    "mapskip", "versions", "news",         "music", "info", "announcement",
        "moderator", "servers", "outdated", "materialmaps", "title", "links"};
    return kNames;
}

// Starts from default values, so nothing of an earlier load remains. After a failure the fixtures
// hold what was loaded up to it and must not be used.
bool LoadGameWebFixtures(const std::string& folder, GameWebFixtures* fixtures, std::string* error)
{
    *fixtures = GameWebFixtures();
    return LoadConfiguration(folder, fixtures, error) && LoadAccounts(folder, fixtures, error) &&
           LoadMaps(folder, fixtures, error) && LoadTexts(folder, fixtures, error) &&
           LoadScoreboards(folder, fixtures, error);
}

// The hashes in accounts.txt must be made the same way, salt first and the password directly
// behind it, or no login matches.
std::string HashGameWebPassword(const std::string& salt, const std::string& password)
{
    return Digest(EVP_sha256(), salt + password);
}

// The text is written twice in a row before hashing: "ab" gives the MD5 of "abab", as 32
// lower-case hex digits.
std::string GameWebSignature(const std::string& text)
{
    return Digest(EVP_md5(), text + text);
}

bool IsGameWebPlainText(const std::string& text)
{
    // The unsigned type matters: where char is signed, UTF-8 bytes from 0x80 up would be negative,
    // so below 0x20, and refused. Tabs and line ends are refused; an empty text passes.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f)
            return false;
    return true;
}
