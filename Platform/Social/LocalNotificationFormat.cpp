/*
 * Turns the list of scheduled notifications into JSON text and back. Writing puts each
 * notification on a line of its own, which lets reading fall back to one line at a time when the
 * text as a whole does not parse. The outer fields are plain JSON values, while user info goes
 * through a recursive writer and reader that pair each value with a tag, since JSON alone cannot
 * tell a date from a number or data from a string. Reading checks the types before it converts,
 * and an entry with one bad field is given up whole and counted.
 */
#include "Platform/Social/LocalNotificationFormat.h"

#include "Platform/Social/PushPayload.h"

#include <cmath>
#include <cstdio>
#include <optional>

namespace social
{
namespace
{
// User info nests at most as deep as script values may; each value is a [kind, value] pair.
constexpr int kMaxStoredDepth = 2 * 32 + 4;

void WriteString(const std::string& text, std::string* out)
{
    out->push_back('"');
    // Unsigned, because a negative char would pass the test for control characters below.
    for (unsigned char c : text)
    {
        if (c == '"' || c == '\\')
        {
            out->push_back('\\');
            out->push_back(static_cast<char>(c));
        }
        else if (c < 0x20)
        {
            char escape[8];
            std::snprintf(escape, sizeof(escape), "\\u%04x", c);
            *out += escape;
        }
        else
            out->push_back(static_cast<char>(c));
    }
    out->push_back('"');
}

// Seventeen significant digits let a finite double read back as the same value. JSON has no
// notation for infinity or NaN, so those become null.
void WriteReal(double value, std::string* out)
{
    if (!std::isfinite(value))
    {
        *out += "null";
        return;
    }
    char text[32];
    std::snprintf(text, sizeof(text), "%.17g", value);
    *out += text;
}

// Writes a [kind, value] pair. An array holding the string "a" becomes ["array",[["s","a"]]].
// Dictionaries and arrays close their own brackets and return; the other kinds break out of the
// switch and share the closing bracket at the end.
void WriteValue(const PropertyList& value, std::string* out)
{
    switch (value.GetKind())
    {
    case PropertyList::Kind::kDictionary:
    {
        *out += "[\"dict\",{";
        bool first = true;
        for (const PropertyList::Entry& entry : value.GetEntries())
        {
            if (!first)
                out->push_back(',');
            first = false;
            WriteString(entry.first, out);
            out->push_back(':');
            WriteValue(entry.second, out);
        }
        *out += "}]";
        return;
    }
    case PropertyList::Kind::kArray:
    {
        *out += "[\"array\",[";
        for (size_t i = 0; i < value.GetElements().size(); ++i)
        {
            if (i > 0)
                out->push_back(',');
            WriteValue(value.GetElements()[i], out);
        }
        *out += "]]";
        return;
    }
    case PropertyList::Kind::kString:
        *out += "[\"s\",";
        WriteString(value.GetString(), out);
        break;
    case PropertyList::Kind::kDate:
        *out += "[\"date\",";
        WriteReal(value.GetDate(), out);
        break;
    case PropertyList::Kind::kNumber:
        *out += "[";
        WriteString(value.GetNumberKind(), out);
        out->push_back(',');
        // Kinds other than "f" and "d" are written as integers, so large values are not rounded on
        // a detour through a double.
        if (value.GetNumberKind() == "f" || value.GetNumberKind() == "d")
            WriteReal(value.GetReal(), out);
        else
            *out += std::to_string(value.GetInteger());
        break;
    case PropertyList::Kind::kData:
    {
        *out += "[\"data\",\"";
        static const char kHex[] = "0123456789abcdef";
        for (uint8_t byte : value.GetData())
        {
            // The high half comes first: the byte 0xa5 is written as "a5".
            out->push_back(kHex[byte >> 4]);
            out->push_back(kHex[byte & 15]);
        }
        out->push_back('"');
        break;
    }
    }
    out->push_back(']');
}

// An unset text is left out and an empty one is written as "", so the two stay apart when read.
// The leading comma needs a field before this one in the object.
void WriteField(const char* name, const std::optional<std::string>& text, std::string* out)
{
    if (!text)
        return;
    out->push_back(',');
    WriteString(name, out);
    out->push_back(':');
    WriteString(*text, out);
}

// Declared ahead because ReadContainer and ReadValue call each other.
std::optional<PropertyList> ReadValue(const PropertyList& stored);

// One unreadable member makes the whole container unreadable, so user info does not come back with
// parts missing. A tag that disagrees with its contents, such as "dict" over a list, also gives
// nothing.
std::optional<PropertyList> ReadContainer(const std::string& kind, const PropertyList& contents)
{
    if (kind == "dict" && contents.IsDictionary())
    {
        PropertyList dictionary;
        for (const PropertyList::Entry& entry : contents.GetEntries())
        {
            std::optional<PropertyList> value = ReadValue(entry.second);
            if (!value)
                return std::nullopt;
            dictionary.Set(entry.first, std::move(*value));
        }
        return dictionary;
    }
    if (kind == "array" && contents.IsArray())
    {
        PropertyList array = PropertyList::MakeArray();
        for (const PropertyList& element : contents.GetElements())
        {
            std::optional<PropertyList> value = ReadValue(element);
            if (!value)
                return std::nullopt;
            array.Append(std::move(*value));
        }
        return array;
    }
    return std::nullopt;
}

// Gives -1 for anything else, upper-case digits included; WriteValue emits lower-case ones only.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::optional<PropertyList> ReadData(const std::string& hex)
{
    // The loop looks at i + 1, so the digits must come in pairs.
    if (hex.size() % 2 != 0)
        return std::nullopt;
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < hex.size(); i += 2)
    {
        const int high = HexDigit(hex[i]);
        const int low = HexDigit(hex[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // For "a5" this is 10 * 16 + 5 = 165.
        bytes.push_back(static_cast<uint8_t>(high * 16 + low));
    }
    return PropertyList::MakeData(std::move(bytes));
}

// Undoes WriteValue. Containers, strings and data are settled first; whatever is left must hold a
// number, and the tag then decides what that number becomes.
std::optional<PropertyList> ReadValue(const PropertyList& stored)
{
    if (!stored.IsArray() || stored.GetElements().size() != 2 ||
        !stored.GetElements()[0].IsString())
        return std::nullopt;
    const std::string& kind = stored.GetElements()[0].GetString();
    const PropertyList& value = stored.GetElements()[1];
    if (kind == "dict" || kind == "array")
        return ReadContainer(kind, value);
    if (kind == "s" && value.IsString())
        return value;
    if (kind == "data" && value.IsString())
        return ReadData(value.GetString());
    if (!value.IsNumber())
        return std::nullopt;
    // A date is stored as a bare number, so only its tag sets it apart.
    if (kind == "date")
        return PropertyList::MakeDate(value.GetReal());
    if (kind == "f" || kind == "d")
        return PropertyList::MakeNumber(kind, value.GetInteger(), value.GetReal());
    // Any other tag is handed on as the number's kind, provided the value is an integer. Kind "c"
    // is accepted without that condition.
    if (value.IsIntegerNumber() || kind == "c")
        return PropertyList::MakeNumber(kind, value.GetInteger(), value.GetReal());
    return std::nullopt;
}

// False means the field is there with another type. A missing field is no error and leaves *field
// unset.
bool ReadText(const PropertyList& entry, const char* name, std::optional<std::string>* field)
{
    const PropertyList* value = entry.Find(name);
    if (value == nullptr)
        return true;
    if (!value->IsString())
        return false;
    *field = value->GetString();
    return true;
}

std::optional<LocalNotification> ReadNotification(const PropertyList& entry)
{
    if (!entry.IsDictionary())
        return std::nullopt;
    LocalNotification notification;
    const PropertyList* fireDate = entry.Find("fireDate");
    const PropertyList* repeatInterval = entry.Find("repeatInterval");
    const PropertyList* hasAction = entry.Find("hasAction");
    const PropertyList* badge = entry.Find("badge");
    std::optional<std::string> timeZone, repeatCalendar;
    // Everything is checked here, before the first conversion. The interval must lie in 0 to
    // 0xFFFFFFFF so that the cast to unsigned below keeps its value; a fraction or a negative
    // number refuses the entry.
    if ((fireDate && !fireDate->IsNumber()) ||
        (repeatInterval &&
         (!repeatInterval->IsIntegerNumber() || repeatInterval->GetInteger() < 0 ||
          repeatInterval->GetInteger() > 0xFFFFFFFF)) ||
        (hasAction && hasAction->GetNumberKind() != "c") || (badge && !badge->IsIntegerNumber()) ||
        !ReadText(entry, "timeZone", &timeZone) ||
        !ReadText(entry, "repeatCalendar", &repeatCalendar) ||
        !ReadText(entry, "alertBody", &notification.alertBody) ||
        !ReadText(entry, "alertAction", &notification.alertAction) ||
        !ReadText(entry, "alertLaunchImage", &notification.alertLaunchImage) ||
        !ReadText(entry, "soundName", &notification.soundName))
        return std::nullopt;
    if (fireDate)
        notification.fireDate = fireDate->GetReal();
    notification.timeZone = timeZone.value_or("");
    notification.repeatCalendar = repeatCalendar.value_or("");
    notification.repeatInterval =
        repeatInterval ? static_cast<unsigned>(repeatInterval->GetInteger()) : 0;
    // A missing field means true, the same default as in the struct.
    notification.hasAction = !hasAction || hasAction->GetInteger() != 0;
    notification.applicationIconBadgeNumber = badge ? static_cast<int>(badge->GetInteger()) : 0;
    // The tagged form is itself an array, so it is unwrapped first and only then required to be a
    // dictionary.
    if (const PropertyList* userInfo = entry.Find("userInfo"))
    {
        std::optional<PropertyList> value = ReadValue(*userInfo);
        if (!value || !value->IsDictionary())
            return std::nullopt;
        notification.userInfo = std::move(*value);
    }
    return notification;
}
} // namespace

// The action flag, badge and interval are written for every notification, so each optional field
// after them can begin with a comma.
std::string WriteScheduledNotifications(const std::vector<LocalNotification>& notifications)
{
    std::string out = "[";
    for (size_t i = 0; i < notifications.size(); ++i)
    {
        const LocalNotification& notification = notifications[i];
        // The comma ends the previous entry's line and the newline starts this one. ReadEntries
        // relies on this layout when it reads line by line.
        out += i > 0 ? ",\n{" : "\n{";
        out += "\"hasAction\":";
        out += notification.hasAction ? "true" : "false";
        out += ",\"badge\":" + std::to_string(notification.applicationIconBadgeNumber);
        out += ",\"repeatInterval\":" + std::to_string(notification.repeatInterval);
        // A date that is not finite is left out, and the entry reads back without a fire date.
        if (notification.fireDate && std::isfinite(*notification.fireDate))
        {
            out += ",\"fireDate\":";
            WriteReal(*notification.fireDate, &out);
        }
        if (!notification.timeZone.empty())
            WriteField("timeZone", notification.timeZone, &out);
        if (!notification.repeatCalendar.empty())
            WriteField("repeatCalendar", notification.repeatCalendar, &out);
        WriteField("alertBody", notification.alertBody, &out);
        WriteField("alertAction", notification.alertAction, &out);
        WriteField("alertLaunchImage", notification.alertLaunchImage, &out);
        WriteField("soundName", notification.soundName, &out);
        if (notification.userInfo)
        {
            out += ",\"userInfo\":";
            WriteValue(*notification.userInfo, &out);
        }
        out += "}";
    }
    out += "\n]\n";
    return out;
}

// A file cut short reads no whole array: its lines, one entry each, are read one by one.
static std::vector<PropertyList> ReadEntries(const std::string& json)
{
    PropertyList stored;
    std::string error;
    // Text that parses whole needs no line reading, however it is laid out.
    if (ReadJsonValue(json, kMaxStoredDepth, &stored, &error) && stored.IsArray())
        return stored.GetElements();
    std::vector<PropertyList> entries;
    size_t start = 0;
    while (start < json.size())
    {
        size_t end = json.find('\n', start);
        if (end == std::string::npos)
            end = json.size();
        std::string line = json.substr(start, end - start);
        // On a last line without a newline this steps past the end of the text, which ends the
        // loop.
        start = end + 1;
        // Without the separating comma the line is a JSON object in its own right.
        while (!line.empty() && (line.back() == ',' || line.back() == '\r'))
            line.pop_back();
        // The brackets around the list are not entries and must not count as lost ones.
        if (line.empty() || line == "[" || line == "]")
            continue;
        // The string put in for a bad line is no dictionary, so ReadNotification refuses it and
        // the caller counts it.
        PropertyList entry;
        // A line that does not read stands for one entry lost.
        if (!ReadJsonValue(line, kMaxStoredDepth, &entry, &error))
            entry = PropertyList::MakeString("");
        entries.push_back(std::move(entry));
    }
    return entries;
}

// The order of the text is kept; sorting is left to the caller.
std::vector<LocalNotification> ReadScheduledNotifications(const std::string& json, int* dropped)
{
    std::vector<LocalNotification> notifications;
    *dropped = 0;
    for (const PropertyList& entry : ReadEntries(json))
    {
        if (std::optional<LocalNotification> notification = ReadNotification(entry))
            notifications.push_back(std::move(*notification));
        else
            ++*dropped;
    }
    return notifications;
}
} // namespace social
