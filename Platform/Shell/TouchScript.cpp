/*
 * Turns the text of a touch script into a list of ScriptedTouch. ReadTouchScript loads the bytes
 * and passes them to ParseTouchScript, which splits each line into fields and has ParseLine pick
 * the line's form by its third field. The line parsers return the reason for a refusal, empty for
 * success, and ParseTouchScript puts the file name and line number before it. Quoted texts are
 * read again from the raw line, because the split fields have lost their blanks and whatever
 * follows a "#". The caller's list is replaced once the whole text has parsed.
 */
#include "Platform/Shell/TouchScript.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <utility>

namespace shell
{
namespace
{
// The view tracks this many fingers.
const int kFingerSlots = 16;

// What separates the fields of a line.
const char* const kBlanks = " \t\r\v\f";

bool ParseWholeNumber(const std::string& field, long minimum, long maximum, int* value)
{
    // Ten digits are enough for INT_MAX, 2147483647.
    if (field.empty() || field.size() > 10)
        return false;
    // strtol would also take leading blanks and a sign; here "-1" and "+1" are refused.
    for (char c : field)
        if (c < '0' || c > '9')
            return false;
    // strtol sets errno on overflow but does not clear it on success, so an old value must go
    // first. Where long has 32 bits 9999999999 is caught by errno, elsewhere by the maximum.
    errno = 0;
    const long parsed = std::strtol(field.c_str(), nullptr, 10);
    if (errno != 0 || parsed < minimum || parsed > maximum)
        return false;
    *value = static_cast<int>(parsed);
    return true;
}

bool ParseCoordinate(const std::string& field, float* value)
{
    if (field.empty())
        return false;
    // strtof leaves end at the first character it can't use: "1.5x" stops at the x and "abc" at
    // its start, so both fail the test for the terminating null. "inf" and "nan" are read without
    // an error, hence the isfinite test.
    char* end = nullptr;
    errno = 0;
    const float parsed = std::strtof(field.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(parsed))
        return false;
    *value = parsed;
    return true;
}

bool ParseAction(const std::string& field, ScriptedTouch::Action* action)
{
    const std::pair<const char*, ScriptedTouch::Action> actions[] = {
        {"down", ScriptedTouch::kDown}, {"move", ScriptedTouch::kMove}, {"up", ScriptedTouch::kUp}};
    for (const auto& [name, value] : actions)
    {
        if (field == name)
        {
            *action = value;
            return true;
        }
    }
    return false;
}

std::vector<std::string> SplitFields(const std::string& line)
{
    std::vector<std::string> fields;
    // Without a "#" find gives npos and substr takes the whole line.
    std::istringstream stream(line.substr(0, line.find('#')));
    std::string field;
    while (stream >> field)
        fields.push_back(field);
    return fields;
}

// The length of the UTF-8 sequence at text[at], or 0 when it is not a valid one (overlong forms,
// surrogates and code points past U+10FFFF are not).
size_t ValidSequenceLength(const std::string& text, size_t at)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return 1;
    size_t length = 0;
    unsigned minimum = 0;
    unsigned codePoint = 0;
    // The lead bytes left out can't start a valid sequence: 80 to BF are continuation bytes, C0
    // and C1 would give overlong forms, and F5 and up code points past U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, minimum = 0x80, codePoint = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, minimum = 0x800, codePoint = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, minimum = 0x10000, codePoint = lead & 0x07;
    else
        return 0;
    // The sequence is cut off by the end of the text; without this test the loop would read past
    // it.
    if (at + length > text.size())
        return 0;
    for (size_t i = 1; i < length; ++i)
    {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: for C3 A9 the lead leaves 3, and 3 << 6 | 0x29 is
        // 0xE9, "é".
        codePoint = (codePoint << 6) | (byte(at + i) & 0x3F);
    }
    // The lead byte alone does not rule these out: E0 80 80 gives 0, below the minimum of 0x800,
    // and ED A0 80 gives the surrogate 0xD800.
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

// Where the count-th blank-separated field of the line ends.
size_t EndOfField(const std::string& line, int count)
{
    // In a line that starts with "L1 5 tap", count 3 gives 8, just past the "tap". A line with
    // fewer fields gives its size, from which the callers' search for a quote finds nothing.
    size_t at = 0;
    for (int field = 0; field < count && at != std::string::npos; ++field)
    {
        at = line.find_first_not_of(kBlanks, at);
        if (at != std::string::npos)
            at = line.find_first_of(kBlanks, at);
    }
    return at == std::string::npos ? line.size() : at;
}

// Whether a quoted text starts after the line's count-th field.
bool QuoteFollowsField(const std::string& line, int count)
{
    const size_t at = line.find_first_not_of(kBlanks, EndOfField(line, count));
    return at != std::string::npos && line[at] == '"';
}

// The quoted text after the line's count-th field and the fields after its closing quote; the
// reason it is not one, or empty.
std::string ParseQuotedText(const std::string& line, int count, const char* form, std::string* text,
                            std::vector<std::string>* after)
{
    size_t at = line.find_first_not_of(kBlanks, EndOfField(line, count));
    if (at == std::string::npos || line[at] != '"')
        return std::string("expected \"") + form + "\"";
    std::string raw;
    // A backslash is dropped before a quote or another backslash and kept before anything else: \"
    // gives a quote that does not end the text, while \n stays two characters.
    for (++at; at < line.size() && line[at] != '"'; ++at)
    {
        if (line[at] == '\\' && at + 1 < line.size() &&
            (line[at + 1] == '"' || line[at + 1] == '\\'))
            ++at;
        raw.push_back(line[at]);
    }
    // The loop ran to the end of the line without meeting an unescaped quote.
    if (at >= line.size())
        return "the text has no closing quote";
    *after = SplitFields(line.substr(at + 1));
    *text = ReplaceInvalidUtf8(raw);
    return std::string();
}

// A number of seconds: finite, from 0 to a day.
bool ParseSeconds(const std::string& field, float* seconds)
{
    // Parsed into a local, so *seconds keeps its value when the field is refused.
    float parsed = 0.0F;
    if (!ParseCoordinate(field, &parsed) || parsed < 0.0F || parsed > 86400.0F)
        return false;
    *seconds = parsed;
    return true;
}

// The reason a line with a quoted text (type, tap, tap after, wait) is not one, or empty. The
// text is read from the raw line, where blanks and "#" belong to it.
std::string ParseTextLine(const std::string& line, ScriptedTouch* touch)
{
    const bool after = touch->action == ScriptedTouch::kTapAfter;
    const bool wait = touch->action == ScriptedTouch::kWait;
    const char* form = touch->action == ScriptedTouch::kType ? "<level> <frame> type \"<text>\""
                       : wait  ? "<level> <frame> wait \"<text>\" [<seconds>]"
                       : after ? "<level> <frame> tap after \"<text>\""
                               : "<level> <frame> tap \"<text>\"";
    std::vector<std::string> rest;
    // The text follows the third field, or the fourth in "tap after", where "after" is a field
    // too.
    const std::string reason = ParseQuotedText(line, after ? 4 : 3, form, &touch->text, &rest);
    if (!reason.empty())
        return reason;
    // These forms have no field for a time, so their limit is fixed here.
    if (touch->action == ScriptedTouch::kTap || after)
        touch->seconds = ScriptedTouch::kDefaultTimeout;
    if (wait && rest.size() == 1)
        return ParseSeconds(rest[0], &touch->seconds)
                   ? std::string()
                   : "the time \"" + rest[0] + "\" is not a number of seconds from 0 to 86400";
    // A wait with two or more fields after its text also gets here and is refused by the return
    // below.
    if (wait)
        touch->seconds = ScriptedTouch::kDefaultTimeout;
    return rest.empty() ? std::string() : "the line goes on after the text's closing quote";
}

// The reason a line of a key, pause or quit is not one, or empty.
std::string ParseCommandLine(const std::vector<std::string>& fields, ScriptedTouch* touch)
{
    switch (touch->action)
    {
    case ScriptedTouch::kReturn:
        return fields.size() == 3 ? std::string() : "expected \"<level> <frame> return\"";
    case ScriptedTouch::kQuit:
        return fields.size() == 3 ? std::string() : "expected \"<level> <frame> quit\"";
    case ScriptedTouch::kBackspace:
        if (fields.size() != 4)
            return "expected \"<level> <frame> backspace <n>\"";
        return ParseWholeNumber(fields[3], 1, 10000, &touch->count)
                   ? std::string()
                   : "the count \"" + fields[3] + "\" is not one of 1 to 10000";
    // This is kPause: ParseLine sends the actions with a text to ParseTextLine, and
    // ParseScriptAction does not yield a finger's action.
    default:
        if (fields.size() != 4)
            return "expected \"<level> <frame> pause <seconds>\"";
        return ParseSeconds(fields[3], &touch->seconds)
                   ? std::string()
                   : "the time \"" + fields[3] + "\" is not a number of seconds from 0 to 86400";
    }
}

// The scripted action the line's third field names, besides a finger's, if any.
bool ParseScriptAction(const std::vector<std::string>& fields, const std::string& line,
                       ScriptedTouch::Action* action)
{
    const std::pair<const char*, ScriptedTouch::Action> actions[] = {
        {"type", ScriptedTouch::kType},   {"return", ScriptedTouch::kReturn},
        {"wait", ScriptedTouch::kWait},   {"backspace", ScriptedTouch::kBackspace},
        {"pause", ScriptedTouch::kPause}, {"quit", ScriptedTouch::kQuit}};
    for (const auto& [name, value] : actions)
    {
        if (fields[2] == name)
        {
            *action = value;
            return true;
        }
    }
    // A tap names a text; "tap" with anything else is read as a finger's line and refused there.
    if (fields[2] != "tap")
        return false;
    // A tap on the text "after" is not mistaken for this, as its field still has the quotes. A
    // missing text after the word is left to ParseTextLine, which then names the right form in its
    // error.
    if (fields.size() >= 4 && fields[3] == "after")
    {
        *action = ScriptedTouch::kTapAfter;
        return true;
    }
    *action = ScriptedTouch::kTap;
    // On false the action is already kTap, but ParseLine goes on to the finger's form, where
    // ParseAction does not know "tap".
    return QuoteFollowsField(line, 3);
}

// The frame field: a positive whole number, or "+" and a whole number counted from the line
// before.
bool ParseFrame(const std::string& field, ScriptedTouch* touch)
{
    // "+30" gives relative and 30. "+0" is accepted, while a plain "0" is refused, since frames of
    // a level count from 1. A lone "+" leaves an empty number and fails.
    touch->relative = !field.empty() && field[0] == '+';
    if (touch->relative)
        return ParseWholeNumber(field.substr(1), 0, INT_MAX, &touch->frame);
    return ParseWholeNumber(field, 1, INT_MAX, &touch->frame);
}

// The reason a line's fields are not a touch, or empty for a touch.
std::string ParseLine(const std::vector<std::string>& fields, const std::string& line,
                      ScriptedTouch* touch)
{
    // The size is tested first because ParseScriptAction reads fields[2].
    if (fields.size() >= 3 && ParseScriptAction(fields, line, &touch->action))
    {
        touch->level = fields[0];
        if (!ParseFrame(fields[1], touch))
            return "the frame \"" + fields[1] + "\" is not a positive whole number or +<n>";
        switch (touch->action)
        {
        case ScriptedTouch::kType:
        case ScriptedTouch::kTap:
        case ScriptedTouch::kTapAfter:
        case ScriptedTouch::kWait:
            return ParseTextLine(line, touch);
        default:
            return ParseCommandLine(fields, touch);
        }
    }
    // The exact count also turns away a line with something after y, and makes the indexes up to 5
    // below valid.
    if (fields.size() != 6)
        return "expected \"<level> <frame> <down|move|up> <finger> <x> <y>\"";
    touch->level = fields[0];
    if (!ParseFrame(fields[1], touch))
        return "the frame \"" + fields[1] + "\" is not a positive whole number or +<n>";
    if (!ParseAction(fields[2], &touch->action))
        return "the action \"" + fields[2] +
               "\" is not down, move, up, type, return, tap, wait, backspace, pause or quit";
    if (!ParseWholeNumber(fields[3], 0, kFingerSlots - 1, &touch->finger))
        return "the finger \"" + fields[3] + "\" is not one of 0 to 15";
    if (!ParseCoordinate(fields[4], &touch->x) || !ParseCoordinate(fields[5], &touch->y))
        return "the position \"" + fields[4] + " " + fields[5] + "\" is not two finite numbers";
    return std::string();
}
} // namespace

bool ParseTouchScript(const std::string& text, const std::string& fileName,
                      std::vector<ScriptedTouch>* touches, std::string* error)
{
    std::vector<ScriptedTouch> parsed;
    std::istringstream lines(text);
    std::string line;
    // Blank and comment lines are counted too, so the number in an error is the line's place in
    // the file.
    for (int number = 1; std::getline(lines, line); ++number)
    {
        // The "\r" of a CRLF line end is a blank to the stream and so does not end up in a field.
        const std::vector<std::string> fields = SplitFields(line);
        if (fields.empty())
            continue;
        ScriptedTouch touch;
        touch.line = number;
        // The raw line goes along with the fields for the forms that have a quoted text.
        const std::string reason = ParseLine(fields, line, &touch);
        if (!reason.empty())
        {
            *error = fileName + ":" + std::to_string(number) + ": " + reason;
            return false;
        }
        parsed.push_back(std::move(touch));
    }
    *touches = std::move(parsed);
    // A text with no lines to play also succeeds, with an empty list.
    return true;
}

std::string ReplaceInvalidUtf8(const std::string& text)
{
    std::string valid;
    valid.reserve(text.size());
    for (size_t at = 0; at < text.size();)
    {
        const size_t length = ValidSequenceLength(text, at);
        if (length == 0)
        {
            // One U+FFFD stands for one bad byte, after which the scan tries the next byte: E2 82
            // 61 becomes two U+FFFD and "a". This way a valid character right after a broken
            // sequence is not lost.
            valid.append("\xEF\xBF\xBD");
            ++at;
            continue;
        }
        valid.append(text, at, length);
        at += length;
    }
    return valid;
}

bool ReadTouchScript(const std::string& path, std::vector<ScriptedTouch>* touches,
                     std::string* error)
{
    std::string text;
    bool readable = false;
    if (FILE* file = std::fopen(path.c_str(), "rb"))
    {
        char buffer[4096];
        size_t count = 0;
        // fread returns 0 both at the end and on an error; ferror tells them apart, so a file read
        // in part is not parsed as if it were whole.
        while ((count = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
            text.append(buffer, count);
        readable = std::ferror(file) == 0;
        std::fclose(file);
    }
    if (!readable)
    {
        *error = path + ": cannot be read";
        return false;
    }
    return ParseTouchScript(text, path, touches, error);
}

} // namespace shell
