#include "Platform/Shell/TouchScript.h"

#include "Tests/Support/Core/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{
using shell::ScriptedTouch;

TEST(TouchScriptTest, LinesBecomeTouchesAndCommentsAndBlankLinesAreSkipped)
{
    // Covers the loose ends of the format at once: leading blanks, a tab as separator, a comment
    // behind the values, a carriage return before the line feed, an exponent (1e3 is 1000), the
    // largest 32-bit frame number, and a last line without a line feed.
    const std::string text = "# a tap and a drag\n"
                             "\n"
                             "Second 5 down 0 100 120\n"
                             "  Second\t6 move 15 -2.5 1e3   # comment after a line\r\n"
                             "First 2147483647 up 3 0 0";
    std::vector<ScriptedTouch> touches;
    std::string error;
    ASSERT_TRUE(shell::ParseTouchScript(text, "demo.touches", &touches, &error)) << error;
    ASSERT_EQ(touches.size(), 3u);
    EXPECT_EQ(touches[0].level, "Second");
    EXPECT_EQ(touches[0].frame, 5);
    EXPECT_EQ(touches[0].action, ScriptedTouch::kDown);
    EXPECT_EQ(touches[0].finger, 0);
    EXPECT_EQ(touches[0].x, 100.0F);
    EXPECT_EQ(touches[0].y, 120.0F);
    EXPECT_EQ(touches[1].action, ScriptedTouch::kMove);
    EXPECT_EQ(touches[1].finger, 15);
    EXPECT_EQ(touches[1].x, -2.5F);
    EXPECT_EQ(touches[1].y, 1000.0F);
    EXPECT_EQ(touches[2].level, "First");
    EXPECT_EQ(touches[2].frame, 2147483647);
    EXPECT_EQ(touches[2].action, ScriptedTouch::kUp);
    EXPECT_TRUE(error.empty());
}

TEST(TouchScriptTest, AMalformedLineIsAnErrorNamingTheFileAndLine)
{
    // Plain frames start at 1 and must fit an int, fingers run from 0 to 15, and actions are
    // case-sensitive. 1e39 is beyond the range of a float, whose largest value is about 3.4e38. In
    // the line with # before "Ada" the text belongs to a comment, so the action has none; in
    // "Ada\" the escaped quote is part of the text and closes nothing.
    const struct
    {
        const char* line;
        // A fragment to be found anywhere in the error, so the rest of the wording may change
        // freely.
        const char* reason;
    } cases[] = {
        {"Second 5 down 0 100", "expected"},
        {"Second 5 down 0 100 120 7", "expected"},
        {"Second 0 down 0 1 1", "the frame \"0\""},
        {"Second -3 down 0 1 1", "the frame \"-3\""},
        {"Second 99999999999 down 0 1 1", "the frame \"99999999999\""},
        {"Second five down 0 1 1", "the frame \"five\""},
        {"Second 5 tap 0 1 1", "the action \"tap\""},
        {"Second 5 DOWN 0 1 1", "the action \"DOWN\""},
        {"Second 5 down 16 1 1", "the finger \"16\""},
        {"Second 5 down -1 1 1", "the finger \"-1\""},
        {"Second 5 down 0 nan 1", "the position"},
        {"Second 5 down 0 1 inf", "the position"},
        {"Second 5 down 0 1e39 1", "the position"},
        {"Second 5 down 0 1,5 1", "the position"},
        {"Second 5 type", "expected"},
        {"Second 5 type Ada", "expected"},
        {"Second 5 type # \"Ada\"", "expected"},
        {"Second 5 type \"Ada", "no closing quote"},
        {"Second 5 type \"Ada\\\"", "no closing quote"},
        {"Second 5 type \"Ada\" Lovelace", "goes on after"},
        {"Second 0 type \"Ada\"", "the frame \"0\""},
        {"Second 5 return 1", "expected"},
        {"Second x return", "the frame \"x\""},
    };
    for (const auto& c : cases)
    {
        // Starts with one element, so that both clearing the vector (0) and appending the good
        // first line to it (2) would show in the size.
        std::vector<ScriptedTouch> touches(1);
        std::string error;
        // The comment line counts too, which makes the bad line number 3.
        const std::string text = std::string("First 1 down 0 1 1\n# fine so far\n") + c.line + "\n";
        EXPECT_FALSE(shell::ParseTouchScript(text, "bad.touches", &touches, &error)) << c.line;
        // rfind with position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(error.rfind("bad.touches:3: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(touches.size(), 1u) << "nothing of a bad file is used";
    }
}

TEST(TouchScriptTest, TypeLinesTakeTheirQuotedTextWholeAndReturnLinesNothing)
{
    const std::string text =
        "Second 9 type \"Ada\"\n"
        "Second 10 type \"  a # not a comment \\\"quoted\\\" \\\\ \"  # a comment\r\n"
        "Second 11 type \"\"\n"
        "Second 12 return   # done\n";
    std::vector<ScriptedTouch> touches;
    std::string error;
    ASSERT_TRUE(shell::ParseTouchScript(text, "demo.touches", &touches, &error)) << error;
    ASSERT_EQ(touches.size(), 4u);
    EXPECT_EQ(touches[0].action, ScriptedTouch::kType);
    EXPECT_EQ(touches[0].frame, 9);
    EXPECT_EQ(touches[0].text, "Ada");
    EXPECT_EQ(touches[1].text, "  a # not a comment \"quoted\" \\ ");
    // Empty quotes are a valid text, unlike a type line with no quotes at all.
    EXPECT_EQ(touches[2].text, "");
    EXPECT_EQ(touches[3].action, ScriptedTouch::kReturn);
    EXPECT_EQ(touches[3].level, "Second");
    EXPECT_EQ(touches[3].frame, 12);

    // Long enough to show a fixed-size buffer or a cut text. The vector still holds the four
    // records from above, so finding this text at index 0 also shows that a successful parse
    // replaces the old contents.
    const std::string longText(100000, 'x');
    ASSERT_TRUE(
        shell::ParseTouchScript("L 1 type \"" + longText + "\"", "long.touches", &touches, &error));
    EXPECT_EQ(touches[0].text, longText);
}

TEST(TouchScriptTest, MenuLinesTakeRelativeFramesTextsCountsAndTimes)
{
    const std::string text = "Boot +0 tap \"Options\"\n"
                             "Boot +12 tap after \"Name\"   # the field beside its label\n"
                             "Boot 40 wait \"Menu: page Servers\"\n"
                             "Boot +1 wait \"logged in as \\\"ada\\\"\" 2.5\n"
                             "Boot +2 backspace 3\n"
                             "Boot +3 pause 0.5\n"
                             "Boot +4 quit\n"
                             "Boot +5 type \"ada\"\n";
    std::vector<ScriptedTouch> touches;
    std::string error;
    ASSERT_TRUE(shell::ParseTouchScript(text, "menu.touches", &touches, &error)) << error;
    // Fields an action does not use keep a zero or an empty text. Taps and waits without a time
    // get 10 seconds, and a wait may give its own, here 2.5; a pause takes its length from the
    // same field.
    const struct
    {
        ScriptedTouch::Action action;
        int frame;
        // Set by a plus sign before the frame. A relative frame may be 0, which is refused for a
        // plain one.
        bool relative;
        const char* text;
        int count;
        float seconds;
    } expected[] = {
        {ScriptedTouch::kTap, 0, true, "Options", 0, 10.0F},
        {ScriptedTouch::kTapAfter, 12, true, "Name", 0, 10.0F},
        {ScriptedTouch::kWait, 40, false, "Menu: page Servers", 0, 10.0F},
        {ScriptedTouch::kWait, 1, true, "logged in as \"ada\"", 0, 2.5F},
        {ScriptedTouch::kBackspace, 2, true, "", 3, 0.0F},
        {ScriptedTouch::kPause, 3, true, "", 0, 0.5F},
        {ScriptedTouch::kQuit, 4, true, "", 0, 0.0F},
        {ScriptedTouch::kType, 5, true, "ada", 0, 0.0F},
    };
    // Has to stop the test on a mismatch, since the loop below indexes the expected table by the
    // number of parsed records.
    ASSERT_EQ(touches.size(), std::size(expected));
    for (size_t i = 0; i < touches.size(); ++i)
    {
        EXPECT_EQ(touches[i].level, "Boot") << i;
        EXPECT_EQ(touches[i].line, static_cast<int>(i) + 1);
        EXPECT_EQ(touches[i].action, expected[i].action) << i;
        EXPECT_EQ(touches[i].frame, expected[i].frame) << i;
        EXPECT_EQ(touches[i].relative, expected[i].relative) << i;
        EXPECT_EQ(touches[i].text, expected[i].text) << i;
        EXPECT_EQ(touches[i].count, expected[i].count) << i;
        EXPECT_EQ(touches[i].seconds, expected[i].seconds) << i;
    }
}

TEST(TouchScriptTest, AMalformedMenuLineIsAnErrorNamingTheFileAndLine)
{
    // After the plus sign only digits will do, and the error quotes the whole word, as in "+-1".
    // Something extra behind a quoted text or its time "goes on after" it, whereas behind a count
    // or a bare action the error gives the expected form instead. Counts of 0 and 10001 are
    // refused, as are times that are negative, not finite or as large as 1e9.
    const struct
    {
        const char* line;
        const char* reason;
    } cases[] = {
        {"Boot + tap \"Options\"", "the frame \"+\""},
        {"Boot +-1 tap \"Options\"", "the frame \"+-1\""},
        {"Boot ++1 quit", "the frame \"++1\""},
        {"Boot +x quit", "the frame \"+x\""},
        {"Boot 1 tap Options", "expected \"<level> <frame> <down|move|up>"},
        {"Boot 1 tap after Name", "expected \"<level> <frame> tap after"},
        {"Boot 1 tap after", "expected \"<level> <frame> tap after"},
        {"Boot 1 tap \"Options", "no closing quote"},
        {"Boot 1 tap \"Options\" 5", "goes on after"},
        {"Boot 1 tap after \"Name\" now", "goes on after"},
        {"Boot 1 wait", "expected \"<level> <frame> wait"},
        {"Boot 1 wait \"page\" soon", "the time \"soon\""},
        {"Boot 1 wait \"page\" -1", "the time \"-1\""},
        {"Boot 1 wait \"page\" nan", "the time \"nan\""},
        {"Boot 1 wait \"page\" 1e9", "the time \"1e9\""},
        {"Boot 1 wait \"page\" 1 2", "goes on after"},
        {"Boot 1 backspace", "expected \"<level> <frame> backspace"},
        {"Boot 1 backspace 0", "the count \"0\""},
        {"Boot 1 backspace 10001", "the count \"10001\""},
        {"Boot 1 backspace 2 3", "expected \"<level> <frame> backspace"},
        {"Boot 1 pause", "expected \"<level> <frame> pause"},
        {"Boot 1 pause inf", "the time \"inf\""},
        {"Boot 1 quit now", "expected \"<level> <frame> quit"},
        {"Boot 0 quit", "the frame \"0\""},
    };
    for (const auto& c : cases)
    {
        std::vector<ScriptedTouch> touches(1);
        std::string error;
        // The blank line is skipped but still counted, so the bad line is again number 3.
        const std::string text = std::string("Boot +1 quit\n\n") + c.line + "\n";
        EXPECT_FALSE(shell::ParseTouchScript(text, "menu.touches", &touches, &error)) << c.line;
        EXPECT_EQ(error.rfind("menu.touches:3: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.line << ": " << error;
        EXPECT_EQ(touches.size(), 1u) << "nothing of a bad file is used";
    }
}

TEST(TouchScriptTest, InvalidUtf8InATextIsReplaced)
{
    // Valid sequences of two and four bytes pass unchanged. Otherwise U+FFFD (EF BF BD) takes the
    // place of each bad byte, not of the whole sequence: an overlong form (C0 AF) gives two, a
    // surrogate (ED A0 80) three, and a code point above U+10FFFF (F4 90 80 80) four.
    const struct
    {
        // Where a "b" follows \xFF the literal is split in two, because b is a hexadecimal digit
        // and would be read as part of the escape.
        const char* typed;
        const char* kept;
    } cases[] = {
        {"caf\xC3\xA9 \xF0\x9F\x99\x82", "caf\xC3\xA9 \xF0\x9F\x99\x82"},
        {"a\xFF"
         "b",
         "a\xEF\xBF\xBD"
         "b"},
        {"\xC3", "\xEF\xBF\xBD"},
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& c : cases)
    {
        std::vector<ScriptedTouch> touches;
        std::string error;
        // The closing quote comes right after the bad bytes: a lone C3 must not swallow it as its
        // missing second byte, or the line would have no end of text.
        ASSERT_TRUE(shell::ParseTouchScript(std::string("L 1 type \"") + c.typed + "\"",
                                            "utf.touches", &touches, &error))
            << error;
        EXPECT_EQ(touches[0].text, c.kept) << c.typed;
    }
}

TEST(TouchScriptTest, FilesAreReadWholeAndAnUnreadableOneIsAnError)
{
    TemporaryFolder folder;
    const std::string path = folder / "tap.touches";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is read.
    std::ofstream(path) << "Second 5 down 0 100 120\nSecond 7 up 0 100 120\n";
    std::vector<ScriptedTouch> touches;
    std::string error;
    ASSERT_TRUE(shell::ReadTouchScript(path, &touches, &error)) << error;
    EXPECT_EQ(touches.size(), 2u);

    const std::string empty = folder / "empty.touches";
    std::ofstream(empty).flush();
    EXPECT_TRUE(shell::ReadTouchScript(empty, &touches, &error)) << "an empty file taps nothing";
    // The two records of the previous script are gone: reading an empty file succeeds and replaces
    // them with nothing.
    EXPECT_TRUE(touches.empty());

    // A folder, which some platforms let a stream open and only then fail to read, must give the
    // same error as a missing file. No line number appears, as no line was reached.
    for (const std::string& unreadable : {folder / "missing.touches", folder.Path()})
    {
        EXPECT_FALSE(shell::ReadTouchScript(unreadable, &touches, &error)) << unreadable;
        EXPECT_EQ(error, unreadable + ": cannot be read");
    }
}
} // namespace
