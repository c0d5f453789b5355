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

bool ParseWholeNumber(const std::string& field, long minimum, long maximum, int* value)
{
    if (field.empty() || field.size() > 10)
        return false;
    for (char c : field)
        if (c < '0' || c > '9')
            return false;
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
    std::istringstream stream(line.substr(0, line.find('#')));
    std::string field;
    while (stream >> field)
        fields.push_back(field);
    return fields;
}

// The reason a line's fields are not a touch, or empty for a touch.
std::string ParseLine(const std::vector<std::string>& fields, ScriptedTouch* touch)
{
    if (fields.size() != 6)
        return "expected \"<level> <frame> <down|move|up> <finger> <x> <y>\"";
    touch->level = fields[0];
    if (!ParseWholeNumber(fields[1], 1, INT_MAX, &touch->frame))
        return "the frame \"" + fields[1] + "\" is not a positive whole number";
    if (!ParseAction(fields[2], &touch->action))
        return "the action \"" + fields[2] + "\" is not down, move or up";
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
    for (int number = 1; std::getline(lines, line); ++number)
    {
        const std::vector<std::string> fields = SplitFields(line);
        if (fields.empty())
            continue;
        ScriptedTouch touch;
        const std::string reason = ParseLine(fields, &touch);
        if (!reason.empty())
        {
            *error = fileName + ":" + std::to_string(number) + ": " + reason;
            return false;
        }
        parsed.push_back(std::move(touch));
    }
    *touches = std::move(parsed);
    return true;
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
