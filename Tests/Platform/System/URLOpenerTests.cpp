#include "Platform/System/URLOpener.h"
#include "Tests/Support/Core/ScopedEnvironment.h"
#include "Tests/Support/Core/TemporaryFolder.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using platform::IsOpenableURL;
using platform::OpenURLInSystemHandler;

struct URLCase
{
    const char* url;
    bool openable;
};

const URLCase kURLCases[] = {
    {"http://example.org/", true},
    {"https://example.org/page?a=1&b=$(reboot)", true},
    {"HTTPS://EXAMPLE.ORG", true},
    {"mailto:someone@example.org", true},
    {"file:///etc/passwd", false},
    {"javascript:alert(1)", false},
    {"ftp://example.org/", false},
    {"--help", false},
    {"example.org", false},
    {"", false},
    {"https://example.org/\nsecond line", false},
    {"https://example.org/\x7F", false},
};

TEST(URLOpener, OnlyWebAndMailURLsWithoutControlCharactersAreOpened)
{
    for (const URLCase& c : kURLCases)
        EXPECT_EQ(IsOpenableURL(c.url), c.openable) << c.url;
}

// A stand-in handler on the PATH that prints how many arguments it got and the first one. Its
// standard output is a pipe, read until every writer has gone, so nothing waits on a clock.
class FakeHandler : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string script = folder / "xdg-open";
        WriteTextFile(script, "#!/bin/sh\nprintf '%s|%s|' \"$#\" \"$1\"\n"
                              "[ -t 0 ] && printf 'stdin is a terminal'\n");
        chmod(script.c_str(), 0700);
        const char* path = std::getenv("PATH");
        m_Path.reset(new ScopedEnvironment("PATH", folder.Path() + ":" + (path ? path : "")));
    }

    // What the handler printed when asked to open the URL.
    std::string Open(const std::string& url, bool* started)
    {
        int output[2];
        EXPECT_EQ(pipe(output), 0);
        fflush(stdout);
        const int savedStdout = dup(STDOUT_FILENO);
        dup2(output[1], STDOUT_FILENO);
        close(output[1]);
        *started = OpenURLInSystemHandler(url);
        dup2(savedStdout, STDOUT_FILENO);
        close(savedStdout);
        std::string printed;
        char buffer[256];
        ssize_t count;
        while ((count = read(output[0], buffer, sizeof(buffer))) > 0)
            printed.append(buffer, static_cast<size_t>(count));
        close(output[0]);
        return printed;
    }

    TemporaryFolder folder;
    std::unique_ptr<ScopedEnvironment> m_Path;
};

TEST_F(FakeHandler, TheURLIsOneArgumentThatNoShellReads)
{
    const std::string url = "https://example.org/a b;echo pwned>x|$(id)`id`'\"&c=*";
    bool started = false;
    EXPECT_EQ(Open(url, &started), "1|" + url + "|");
    EXPECT_TRUE(started);
    EXPECT_EQ(access((folder / "x").c_str(), F_OK), -1);
}

TEST_F(FakeHandler, ARefusedURLStartsNothing)
{
    bool started = true;
    EXPECT_EQ(Open("file:///etc/passwd", &started), "");
    EXPECT_FALSE(started);
}

TEST_F(FakeHandler, ALogFileTakesTheAcceptedURLsInsteadOfTheHandler)
{
    const std::string log = folder / "opened.txt";
    ScopedEnvironment logVariable("VEKTU_OPEN_URL_LOG", log);
    bool started = false;
    EXPECT_EQ(Open("https://example.org/one", &started), "");
    EXPECT_TRUE(started);
    EXPECT_EQ(Open("file:///etc/passwd", &started), "");
    EXPECT_FALSE(started);
    Open("http://example.org/two", &started);
    std::ifstream opened(log);
    const std::string lines((std::istreambuf_iterator<char>(opened)),
                            std::istreambuf_iterator<char>());
    EXPECT_EQ(lines, "https://example.org/one\nhttp://example.org/two\n");
}

TEST(URLOpener, NoHandlerOnThePathIsAFailure)
{
    TemporaryFolder empty;
    ScopedEnvironment path("PATH", empty.Path());
    EXPECT_FALSE(OpenURLInSystemHandler("https://example.org/"));
}
} // namespace
