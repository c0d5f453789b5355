/*
 * Starts the web service inside the test process on a loopback port, sends it requests and
 * compares status, body, log line and recorded reports. The fixture loads the shipped fixture
 * files, fills the options and builds the service after that, since the base URL can be asked for
 * once it runs. Well-formed requests go through the client helpers, and Signed puts the identity
 * fields in front of a page's own fields. Broken requests are written as raw bytes to the port.
 * The signature and fixture file tests call their functions directly, without a service.
 */
#include "Tools/GameWebService/GameWebService.h"
#include "Tests/Support/Core/TemporaryFolder.h"
#include "Tests/Support/Core/TestFolders.h"
#include "Tests/Tools/GameWebService/GameWebClient.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <mutex>
#include <sstream>

namespace
{
// Has to equal the secret in the shipped service.conf: Signed computes signatures with it and the
// service checks them with its own copy.
const char kSecret[] = "loopback-signing-text";
// An array and not a pointer, because the text holds zero bytes: sizeof gives the full length,
// while strlen would stop after the first eight.
const char kPng[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR";

// Hashes the text one time through OpenSSL and gives lower-case hex, so the tests can check
// GameWebSignature against something other than itself.
std::string Md5Once(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    std::string hex;
    // Two hex digits and the terminator that snprintf writes; %02x keeps the leading zero, so byte
    // 0x0A becomes 0a and the text stays at two digits a byte.
    char digit[3];
    for (unsigned i = 0; i < length; ++i)
    {
        snprintf(digit, sizeof(digit), "%02x", digest[i]);
        hex += digit;
    }
    return hex;
}

std::string ShippedFixtures()
{
    return GetSourceFolderForTests() + "/Tools/GameWebService/Fixtures";
}

// Binary mode keeps the PNG bytes as they are. A file that cannot be opened gives an empty string
// and no failure of its own.
std::string ReadWhole(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

// The identity fields go first because the service answers 400 when another field precedes them.
// The number takes part in the signature; a test passes another one to leave the accepted range.
std::vector<GameWebField> Signed(const std::string& name, const std::string& password,
                                 std::vector<GameWebField> fields, int number = 4321)
{
    std::vector<GameWebField> all = GameWebIdentity(name, password, number, kSecret);
    all.insert(all.end(), fields.begin(), fields.end());
    return all;
}

// Gives each test a fresh service with its own folders, accounts in memory and log, so a
// registration or friends update in one test cannot show in another.
class GameWebServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(LoadGameWebFixtures(ShippedFixtures(), &options.fixtures, &error)) << error;
        options.values = {{"server", "127.0.0.1:5055"}, {"platform", "Phone"}};
        options.mapsFolder = maps.Path();
        options.uploadsFolder = uploads.Path();
        // The lock pairs with the one in LastLine, since the service can log a request while the
        // test thread reads.
        options.onRequest = [this](const std::string& line)
        {
            std::lock_guard<std::mutex> lock(linesMutex);
            lines.push_back(line);
        };
        WriteTextFile(maps / "Harbour.bundle", "bundle bytes");
        // The options must be complete by now. The base URL is asked for afterwards because it
        // holds the port of the running service.
        service = std::make_unique<GameWebService>(options);
        ASSERT_TRUE(service->IsRunning());
        base = service->GetBaseURL();
        account = base + "account/";
    }

    // Copies the line while the lock is held; empty before the first request.
    std::string LastLine()
    {
        std::lock_guard<std::mutex> lock(linesMutex);
        return lines.empty() ? "" : lines.back();
    }

    TemporaryFolder maps;
    TemporaryFolder uploads;
    GameWebServiceOptions options;
    std::unique_ptr<GameWebService> service;
    std::string base;
    std::string account;
    std::mutex linesMutex;
    std::vector<std::string> lines;
};

TEST_F(GameWebServiceTest, EveryRowOfTheContractAnswersFromTheShippedFixtures)
{
    // Hides the folder member of the same name: here it is the URL prefix of the maps.
    const std::string maps = base + "maps/";
    // A row without fields is sent as GET, the others as POST, so scores can appear twice: GET
    // lists the boards, POST hands in a report. The order matters, because the reports checked
    // afterwards are numbered by it.
    const struct
    {
        std::string url;
        std::vector<GameWebField> fields;
        std::string answer;
    } rows[] = {
        {base + "site", {}, account},
        {base + "menu/banned", {}, "10.0.0.66\n10.0.0.67"},
        {base + "menu/mapskip", {}, "3"},
        {base + "menu/versions", {}, "1.0,1.1"},
        {base + "menu/news", {}, "Welcome to the loopback service.\nA second line of news."},
        {base + "menu/music", {}, maps + "theme.ogg"},
        {base + "menu/info", {}, "Information from the loopback service."},
        {base + "menu/announcement", {}, "No announcement."},
        {base + "menu/moderator", {}, "4711"},
        {base + "menu/servers", {}, "127.0.0.1:5055"},
        {base + "menu/outdated", {}, "0.9"},
        {base + "menu/materialmaps", {}, ""},
        {base + "menu/title", {}, "Vektu"},
        {base + "menu/links", {}, base + "site"},
        {account + "channel", {}, "eu"},
        {account + "maps",
         {},
         maps + "HarbourPhone;12;30;4;1\r\n" + maps + "QuarryPhone;3;8;0;2\r\n" + maps +
             "Depot.PhonePlayer;1;1;1;1\r\n"},
        {account + "myip", {}, "127.0.0.1"},
        {account + "scores", {}, "alltime;weekly"},
        {account + "scoreboard", {{"board", "weekly"}}, "ada 1200\nbob 300"},
        {account + "platform", {{"platform", "Phone"}, {"ip", "127.0.0.1"}}, ""},
        {account + "latency", {{"time", "0.25"}}, ""},
        {account + "stats", {{"event", "kill"}}, ""},
        {account + "profile", Signed("ada", "ada-secret-1", {{"player", "ada"}}),
         "ada#bob#6#Plays since the first map.#sniper"},
        {account + "profile", Signed("ada", "ada-secret-1", {{"player", "bob"}}),
         "bob##2#New here.#"},
        {account + "code", Signed("bob", "bob-secret-2", {{"code", "AB12"}}), ""},
        {account + "scores", Signed("ada", "ada-secret-1", {{"game", "srv|"}, {"kills", "1"}}), ""},
        {maps + "Harbour.bundle", {}, "bundle bytes"},
    };
    for (const auto& row : rows)
    {
        const GameWebReply reply =
            row.fields.empty() ? GameWebGet(row.url) : GameWebPost(row.url, row.fields);
        EXPECT_EQ(reply.status, 200) << row.url << ": " << reply.body;
        EXPECT_EQ(reply.body, row.answer) << row.url;
    }
    const std::vector<GameWebReport> reports = service->GetContract().GetReports();
    // Eight rows are POSTs but five leave a report, in row order: platform, latency, stats, code
    // and scores. The scoreboard and the two profile requests just read.
    ASSERT_EQ(reports.size(), 5u);
    EXPECT_EQ(reports[0].page, "platform");
    EXPECT_EQ(reports[1].fields,
              (std::vector<std::pair<std::string, std::string>>{{"time", "0.25"}}));
    EXPECT_EQ(reports[2].fields,
              (std::vector<std::pair<std::string, std::string>>{{"event", "kill"}}));
    EXPECT_EQ(reports[3].signer, "bob");
    // The four identity fields are taken off; the report keeps the signer and the page's own
    // field.
    EXPECT_EQ(reports[3].fields,
              (std::vector<std::pair<std::string, std::string>>{{"code", "AB12"}}));
    EXPECT_EQ(reports[4].page, "scores");
    EXPECT_EQ(reports[4].signer, "ada");
}

TEST_F(GameWebServiceTest, WrongMethodsAndUnknownPagesAreRefused)
{
    // A known page asked for with the wrong method gives 405, an unknown page, map or board 404.
    const struct
    {
        std::string url;
        bool post;
        long status;
    } cases[] = {
        {base + "site", true, 405},          {base + "menu/unknown", false, 404},
        {account + "maps", true, 405},       {account + "login", false, 405},
        {account + "unknown", true, 404},    {base + "maps/..", false, 404},
        {base + "maps/.hidden", false, 404}, {base + "maps/missing.bundle", false, 404},
        {account + "scoreboard", true, 404},
    };
    for (const auto& c : cases)
    {
        // The board field matters to the scoreboard case alone, where the page and method are
        // right and the board is unknown.
        const GameWebReply reply =
            c.post ? GameWebPost(c.url, {{"board", "nothing"}}) : GameWebGet(c.url);
        EXPECT_EQ(reply.status, c.status) << c.url;
        EXPECT_EQ(reply.body.rfind("refused: ", 0), 0u) << c.url << ": " << reply.body;
    }
}

TEST_F(GameWebServiceTest, LoginGivesASessionNumberOnlyForTheRightPassword)
{
    // Login failures come back with status 200 and a sentence, so the body has to tell. The
    // failing rows take another player's password, a trailing space, an unknown name, a missing
    // platform and a missing password; the five share one answer, whatever their cause.
    const struct
    {
        std::vector<GameWebField> fields;
        bool succeeds;
    } cases[] = {
        {{{"name", "ada"}, {"password", "ada-secret-1"}, {"platform", "Phone"}}, true},
        {{{"name", "bob"}, {"password", "bob-secret-2"}, {"platform", "Phone"}}, true},
        {{{"name", "ada"}, {"password", "bob-secret-2"}, {"platform", "Phone"}}, false},
        {{{"name", "ada"}, {"password", "ada-secret-1 "}, {"platform", "Phone"}}, false},
        {{{"name", "carol"}, {"password", "ada-secret-1"}, {"platform", "Phone"}}, false},
        {{{"name", "ada"}, {"password", "ada-secret-1"}}, false},
        {{{"name", "ada"}, {"platform", "Phone"}}, false},
    };
    for (const auto& c : cases)
    {
        const GameWebReply reply = GameWebPost(account + "login", c.fields);
        EXPECT_EQ(reply.status, 200);
        if (!c.succeeds)
        {
            EXPECT_EQ(reply.body, "Wrong name or password.");
            continue;
        }
        // The digit check below passes on an empty string, so emptiness is ruled out first.
        ASSERT_FALSE(reply.body.empty());
        EXPECT_EQ(reply.body.find_first_not_of("0123456789"), std::string::npos) << reply.body;
        EXPECT_LE(reply.body.size(), 19u);
    }
    // Multipart forms, as the engine writes them and as libcurl does, read alike.
    const std::vector<GameWebField> ada = {
        {"name", "ada"}, {"password", "ada-secret-1"}, {"platform", "Phone"}, {"blob", "x", true}};
    // The blob part is a field that login does not use; it must not make the request fail.
    EXPECT_NE(GameWebPost(account + "login", ada).body, "Wrong name or password.");
    EXPECT_NE(GameWebPostCurlMultipart(account + "login", ada).body, "Wrong name or password.");
    EXPECT_EQ(LastLine(), "POST /account/login -> 200");
}

TEST_F(GameWebServiceTest, RegistrationKeepsNewAccountsInMemoryAndRefusesTakenNames)
{
    const auto registered = [&](const std::string& name, const std::string& password) {
        return GameWebPost(account + "register", {{"name", name}, {"password", password}}).body;
    };
    EXPECT_EQ(registered("ada", "anything"), "The name is taken.");
    // The characters + % & = have a meaning in form encoding, so the login further down succeeds
    // only if they survive both requests unchanged.
    EXPECT_EQ(registered("carol", "carol pass+%&="), "Registered.");
    EXPECT_EQ(registered("carol", "other"), "The name is taken.");
    // # separates the fields in accounts.txt and in a profile answer, so a name holding it would
    // shift the fields after it.
    EXPECT_EQ(registered("with#hash", "x"), "The name is not allowed.");
    EXPECT_EQ(registered("", "x"), "The name is not allowed.");
    EXPECT_EQ(GameWebPost(account + "login",
                          {{"name", "carol"}, {"password", "carol pass+%&="}, {"platform", "P"}})
                  .body.find_first_not_of("0123456789"),
              std::string::npos);
    // A new account starts with rank 0 and its other profile fields empty.
    EXPECT_EQ(
        GameWebPost(account + "profile", Signed("carol", "carol pass+%&=", {{"player", "carol"}}))
            .body,
        "carol##0##");
    // The password a portal login derives for a name is refused while portals are off.
    const std::string portal = GameWebSignature(std::string("dave") + kSecret).substr(0, 15);
    // The portal password is the first 15 hex digits of the signature of name and secret, with no
    // number between them. The name dave is free and allowed, so the 403 comes from this match.
    const GameWebReply refused =
        GameWebPost(account + "register", {{"name", "dave"}, {"password", portal}});
    EXPECT_EQ(refused.status, 403);
    EXPECT_EQ(refused.body, "refused: portal registrations are off");
}

TEST_F(GameWebServiceTest, IdentityRequestsNeedTheRightSignatureAndPassword)
{
    const std::string numberText = "4321";
    // The signed text is name, number and secret without separators: ada, 4321, then the secret.
    const std::string text = "ada" + numberText + kSecret;
    std::string upper = GameWebSignature(text);
    for (char& c : upper)
        c = static_cast<char>(toupper(c));
    // Varies the signature and keeps the other fields right, so a refusal can come from nothing
    // else.
    const auto withSignature = [&](const std::string& signature)
    {
        return std::vector<GameWebField>{{"name", "ada"},
                                         {"password", "ada-secret-1"},
                                         {"number", numberText},
                                         {"signature", signature},
                                         {"player", "ada"}};
    };
    // The number 50000 carries a matching signature and is still refused as a bad one. A wrong
    // password and an unknown name share one answer. In the row with player first, the signature
    // fits number 1, so just the order is wrong, and that gives 400 instead of 403.
    const struct
    {
        const char* what;
        std::vector<GameWebField> fields;
        long status;
        std::string body;
    } cases[] = {
        {"right", withSignature(GameWebSignature(text)), 200,
         "ada#bob#6#Plays since the first map.#sniper"},
        {"other number", withSignature(GameWebSignature("ada4322" + std::string(kSecret))), 403,
         "refused: bad signature"},
        {"other secret", withSignature(GameWebSignature("ada4321other")), 403,
         "refused: bad signature"},
        {"upper-case hex", withSignature(upper), 403, "refused: bad signature"},
        {"text hashed once", withSignature(Md5Once(text)), 403, "refused: bad signature"},
        {"number out of range", Signed("ada", "ada-secret-1", {{"player", "ada"}}, 50000), 403,
         "refused: bad signature"},
        {"wrong password", Signed("ada", "bob-secret-2", {{"player", "ada"}}), 403,
         "refused: unknown player"},
        {"unknown player", Signed("zed", "x", {{"player", "ada"}}), 403, "refused: unknown player"},
        {"identity not first",
         {{"player", "ada"},
          {"name", "ada"},
          {"password", "ada-secret-1"},
          {"number", "1"},
          {"signature", GameWebSignature("ada1" + std::string(kSecret))}},
         400,
         "refused: the identity fields do not come first"},
        {"unknown profile", Signed("ada", "ada-secret-1", {{"player", "nobody"}}), 404,
         "refused: no such player"},
    };
    for (const auto& c : cases)
    {
        const GameWebReply reply = GameWebPost(account + "profile", c.fields);
        EXPECT_EQ(reply.status, c.status) << c.what;
        EXPECT_EQ(reply.body, c.body) << c.what;
    }
}

TEST(GameWebSignatureTest, HashesTheTextWrittenTwiceInLowerCaseHex)
{
    // The known MD5 of abc shows the helper right before it serves as the measure. The signature
    // is then the MD5 of the text written twice: for abc that is the MD5 of abcabc.
    EXPECT_EQ(Md5Once("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(GameWebSignature("abc"), Md5Once("abcabc"));
    EXPECT_EQ(GameWebSignature("abc123" + std::string(kSecret)),
              Md5Once("abc123" + std::string(kSecret) + "abc123" + kSecret));
}

TEST_F(GameWebServiceTest, FriendsUpdatesChangeTheNextProfileAndSignedReportsAreRecorded)
{
    // The empty entries after carol are dropped, so the list reads ada|carol in the next profile,
    // and carol needs no account. A # in the list gives 400, since it would break the profile's
    // fields.
    EXPECT_EQ(GameWebPost(account + "friends",
                          Signed("bob", "bob-secret-2", {{"friends", "ada|carol||"}}))
                  .body,
              "");
    EXPECT_EQ(LastLine(), "POST /account/friends -> 200 (signed by \"bob\")");
    EXPECT_EQ(
        GameWebPost(account + "profile", Signed("ada", "ada-secret-1", {{"player", "bob"}})).body,
        "bob#ada|carol#2#New here.#");
    EXPECT_EQ(GameWebPost(account + "friends", Signed("bob", "bob-secret-2", {{"friends", "a#b"}}))
                  .status,
              400);

    const GameWebReply kill = GameWebPost(
        account + "kill", Signed("ada", "ada-secret-1", {{"victim", "bob"}, {"weapon", "3"}}));
    EXPECT_EQ(kill.status, 200);
    EXPECT_EQ(kill.body, "");
    const GameWebReport report = service->GetContract().GetReports().back();
    EXPECT_EQ(report.page, "kill");
    EXPECT_EQ(report.signer, "ada");
    EXPECT_EQ(report.fields, (std::vector<std::pair<std::string, std::string>>{{"victim", "bob"},
                                                                               {"weapon", "3"}}));
    EXPECT_EQ(GameWebPost(account + "kill", Signed("ada", "wrong", {{"victim", "bob"}})).status,
              403);
    // Both shipped passwords contain the word secret, so one search covers them.
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
}

TEST_F(GameWebServiceTest, ScreenshotsAreStoredOnlyWhenThePartIsAPng)
{
    // 16 bytes with the inner zeros and without the terminator; pixels adds 6, which gives the 22
    // in the log line.
    const std::string png(kPng, sizeof(kPng) - 1);
    const GameWebReply stored =
        GameWebPost(account + "screenshot", {{"name", "ada"}, {"file", png + "pixels", true}});
    EXPECT_EQ(stored.status, 200);
    EXPECT_EQ(LastLine(), "POST /account/screenshot -> 200 (screenshot of 22 bytes)");
    EXPECT_EQ(ReadWhole(uploads / "screenshot-1.png"), png + "pixels");
    EXPECT_EQ(
        GameWebPostCurlMultipart(account + "screenshot", {{"name", "bob"}, {"file", png, true}})
            .status,
        200);
    EXPECT_EQ(service->GetContract().GetScreenshotCount(), 2);

    // In the second row the file is sent as a plain field, and the extra part x keeps a file part
    // in the form, so the refusal is about the part named file and not about the kind of form.
    const struct
    {
        std::vector<GameWebField> fields;
        const char* reason;
    } refusals[] = {
        {{{"name", "ada"}, {"file", "GIF89a not a png", true}},
         "refused: the file part is not a PNG"},
        {{{"name", "ada"}, {"file", png, false}, {"x", "", true}},
         "refused: missing file part \"file\""},
        {{{"file", png, true}}, "refused: missing field \"name\""},
    };
    for (const auto& r : refusals)
    {
        const GameWebReply reply = GameWebPost(account + "screenshot", r.fields);
        EXPECT_EQ(reply.status, 400);
        EXPECT_EQ(reply.body, r.reason);
    }
    EXPECT_EQ(service->GetContract().GetScreenshotCount(), 2);
}

TEST_F(GameWebServiceTest, UnreadableRequestsAreRefusedWithAReasonAndTheirConnectionClosed)
{
    // Works out Content-Length from the body, so these requests are well framed and the fault lies
    // in the type or the body.
    const auto post = [](const std::string& type, const std::string& body)
    {
        return "POST /account/login HTTP/1.1\r\nHost: x\r\nContent-Type: " + type +
               "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    };
    const std::string multipart = "multipart/form-data; boundary=b0";
    // 8388609 is 8 MiB plus one byte, and none of the body follows: the refusal has to come from
    // the declared length. The header of 9000 letters is likewise over its 8192.
    const struct
    {
        const char* what;
        std::string request;
        int status;
        const char* reason;
    } cases[] = {
        {"body over 8 MiB",
         "POST /account/login HTTP/1.1\r\nHost: x\r\nContent-Length: 8388609\r\n\r\n", 413,
         "refused: request body over the limit"},
        {"field repeated", post("application/x-www-form-urlencoded", "name=a&name=b"), 400,
         "refused: a form field is repeated"},
        {"truncated escape", post("application/x-www-form-urlencoded", "name=a%4"), 400,
         "refused: a truncated or malformed % escape"},
        {"bad escape", post("application/x-www-form-urlencoded", "name=%zz"), 400,
         "refused: a truncated or malformed % escape"},
        {"boundary missing", post("multipart/form-data", "--b0\r\n"), 400,
         "refused: a multipart form without a boundary"},
        {"no boundary line", post(multipart, "just text"), 400,
         "refused: the multipart body has no boundary line"},
        {"unterminated",
         post(multipart, "--b0\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nx"), 400,
         "refused: the multipart body is unterminated"},
        {"part without a name",
         post(multipart, "--b0\r\nContent-Type: text/plain\r\n\r\nx\r\n--b0--"), 400,
         "refused: a multipart part has no field name"},
        {"header line over 8 KiB",
         "GET /site HTTP/1.1\r\nX-Long: " + std::string(9000, 'a') + "\r\n\r\n", 400,
         "refused: request head or header line over the limit"},
        {"malformed head", "GET\r\n\r\n", 400, "refused: malformed request head"},
        {"chunked body",
         "POST /account/login HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3\r\na=b\r\n0\r\n\r\n",
         400, "refused: bodies in chunks are not read"},
        {"bad length", "POST /site HTTP/1.1\r\nContent-Length: -1\r\n\r\n", 400,
         "refused: malformed request head"},
    };
    for (const auto& c : cases)
    {
        // If the service kept the connection open, the exchange would run into its own limit of
        // 4000 ms and miss the 3 s.
        const auto start = std::chrono::steady_clock::now();
        const std::string answer = GameWebRawExchange(service->GetPort(), c.request, 4000);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3))
            << c.what << ": the connection stayed open";
        EXPECT_EQ(answer.rfind("HTTP/1.1 " + std::to_string(c.status) + " ", 0), 0u)
            << c.what << ": " << answer.substr(0, 80);
        const size_t bodyStart = answer.find("\r\n\r\n");
        ASSERT_NE(bodyStart, std::string::npos) << c.what;
        // The body is the bare reason: nothing may precede or follow it.
        EXPECT_EQ(answer.substr(bodyStart + 4), c.reason) << c.what;
        EXPECT_NE(answer.find("Connection: close"), std::string::npos) << c.what;
    }
    EXPECT_EQ(GameWebGet(base + "site").body, account);
}

TEST_F(GameWebServiceTest, OpenConnectionsAreBounded)
{
    std::vector<int> idle;
    // These clients connect and send nothing, which is enough to hold the service's 64 places.
    for (int i = 0; i < 64; ++i)
    {
        const int client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(service->GetPort()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        idle.push_back(client);
    }
    // The accept loop takes the idle connections in turn; the one beyond them is turned away.
    std::string answer;
    // connect returns once the kernel has the connection, perhaps before the service has accepted
    // it, so an early attempt can still find a place free; hence the repeats.
    for (int attempt = 0; attempt < 50 && answer.find(" 503 ") == std::string::npos; ++attempt)
        answer = GameWebRawExchange(service->GetPort(), "GET /site HTTP/1.1\r\n\r\n", 2000);
    EXPECT_NE(answer.find("refused: too many open connections"), std::string::npos) << answer;
    for (int client : idle)
        close(client);
    GameWebReply reply;
    // The service notices the closed clients in its own time, so the first requests may still be
    // turned away.
    for (int attempt = 0; attempt < 50 && reply.status != 200; ++attempt)
        reply = GameWebGet(base + "site");
    EXPECT_EQ(reply.body, account);
}

TEST(GameWebFixturesTest, TheShippedFixturesHoldTheTwoAccounts)
{
    GameWebFixtures fixtures;
    std::string error;
    ASSERT_TRUE(LoadGameWebFixtures(ShippedFixtures(), &fixtures, &error)) << error;
    ASSERT_EQ(fixtures.accounts.size(), 2u);
    const GameWebAccount& ada = fixtures.accounts[0];
    EXPECT_EQ(ada.name, "ada");
    EXPECT_EQ(ada.rank, 6);
    EXPECT_EQ(ada.friends, std::vector<std::string>{"bob"});
    EXPECT_EQ(HashGameWebPassword(ada.salt, "ada-secret-1"), ada.passwordHash);
    EXPECT_EQ(HashGameWebPassword(fixtures.accounts[1].salt, "bob-secret-2"),
              fixtures.accounts[1].passwordHash);
    // The refusal of portal registrations tested above rests on this setting.
    EXPECT_FALSE(fixtures.portal);
    // One entry for each menu page in the contract test.
    EXPECT_EQ(fixtures.menu.size(), 13u);
    // The shipped passwords begin with the name and -secret; the file must hold hashes and not
    // that text.
    for (const GameWebAccount& account : fixtures.accounts)
        EXPECT_EQ(ReadWhole(ShippedFixtures() + "/accounts.txt").find(account.name + "-secret"),
                  std::string::npos);
}

TEST(GameWebFixturesTest, ADamagedFileIsNamedWithItsLine)
{
    // Passes the hash check, so the rows reach the later field they are about.
    const std::string hash(64, 'a');
    const struct
    {
        const char* file;
        std::string text;
        const char* error;
    } cases[] = {
        {"service.conf", "secret = s\nportal = maybe\n",
         "service.conf:2: unknown setting or bad value for \"portal\""},
        {"service.conf", "# nothing\n", "service.conf: no secret"},
        {"service.conf", "secret\n", "service.conf:1: expected NAME = VALUE"},
        {"accounts.txt", "ada#s#" + hash + "#1###\nbob#s#" + hash + "#x###\n",
         "accounts.txt:2: bad rank"},
        {"accounts.txt", "ada#s#short#1###\n",
         "accounts.txt:1: bad salt or password hash (64 lower-case hex digits)"},
        {"accounts.txt", "ada#s#" + hash + "#1##\n",
         "accounts.txt:1: expected 7 fields separated by '#'"},
        {"accounts.txt", "ada#s#" + hash + "#1###\n\nada#t#" + hash + "#2###\n",
         "accounts.txt:3: name given twice"},
        {"maps.txt", "a;1;2;3;4\nb;1;2;3\n",
         "maps.txt:2: expected a URL and four counters separated by ';'"},
        {"maps.txt", "a;1;2;3;-4\n", "maps.txt:1: bad counter"},
        {"channel.txt", "", ""},
    };
    for (const auto& c : cases)
    {
        TemporaryFolder folder;
        // Four good files first, then the one under test replaces its namesake, so there is one
        // possible cause. The expected error text also tells the outcome: empty means that the
        // load succeeds.
        WriteTextFile(folder / "service.conf", "secret = s\n");
        WriteTextFile(folder / "accounts.txt", "");
        WriteTextFile(folder / "maps.txt", "");
        WriteTextFile(folder / "channel.txt", "eu\n");
        WriteTextFile(folder / c.file, c.text);
        GameWebFixtures fixtures;
        std::string error;
        EXPECT_EQ(LoadGameWebFixtures(folder.Path(), &fixtures, &error), *c.error == '\0')
            << c.file;
        EXPECT_EQ(error, c.error);
    }
    TemporaryFolder missing;
    std::string error;
    GameWebFixtures fixtures;
    EXPECT_FALSE(LoadGameWebFixtures(missing.Path(), &fixtures, &error));
    EXPECT_EQ(error, "service.conf: missing");
}
} // namespace
