/*
 * Turns described leaderboards and achievements into the text of two files. The constructor checks
 * the entries and formats the accepted ones into strings, which Write later puts on disk. A
 * mistake is reported and reading goes on, so one run lists the mistakes of all entries. Write
 * does not look at them, so it is for the caller to check the error list.
 */
#include "Tools/DataBuilder/SocialDataFiles.h"

#include "Platform/Social/SocialStoreFormat.h"
#include "Runtime/File/File.h"
#include "Runtime/File/FileSystem.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>

namespace
{
const char kSocialFolder[] = "Raw/Social";
const char kLeaderboardsFile[] = "leaderboards.txt";
const char kAchievementsFile[] = "achievements.txt";

bool ReadPoints(const FieldValue& value, int* points)
{
    // Digits alone are let through, which rules out signs, spaces and fractions. Ten characters
    // suffice for 2147483647 and keep the parsed number, at most 9999999999, well within long
    // long; the limit below then refuses 2147483648. *points is written just on success.
    if (value.kind != FieldValue::kWord || value.text.empty() ||
        value.text.find_first_not_of("0123456789") != std::string::npos || value.text.size() > 10)
        return false;
    errno = 0;
    const long long parsed = std::strtoll(value.text.c_str(), nullptr, 10);
    if (errno != 0 || parsed > std::numeric_limits<int32_t>::max())
        return false;
    *points = static_cast<int>(parsed);
    return true;
}

bool ReadHidden(const FieldValue& value, bool* hidden)
{
    if (value.kind != FieldValue::kWord)
        return false;
    if (value.text == "true" || value.text == "1")
        *hidden = true;
    else if (value.text == "false" || value.text == "0")
        *hidden = false;
    else
        return false;
    return true;
}
} // namespace

SocialDataFiles::SocialDataFiles(const DataDescription& description, const std::string& sourceName,
                                 std::vector<std::string>* errors)
    : m_SourceName(sourceName)
    , m_Errors(errors)
    , m_HasEntries(!description.leaderboards.empty() || !description.achievements.empty())
{
    // Both readers report through Error, which uses m_SourceName and m_Errors, so these members
    // must be set first.
    ReadLeaderboards(description.leaderboards);
    ReadAchievements(description.achievements);
}

void SocialDataFiles::Error(int line, const std::string& message)
{
    m_Errors->push_back(m_SourceName + ":" + std::to_string(line) + ": " + message);
}

std::string SocialDataFiles::ReadText(const FieldAssignment& field)
{
    const FieldValue& value = field.value;
    if ((value.kind != FieldValue::kWord && value.kind != FieldValue::kString) ||
        !social::IsStoreFieldText(value.text))
    {
        Error(field.line, "\"" + field.path + "\" must be a text without control characters");
        return std::string();
    }
    return value.text;
}

bool SocialDataFiles::CheckIdentifier(const SocialEntryDescription& entry, const char* kind,
                                      std::vector<std::string>* taken)
{
    if (!social::IsStoreFieldText(entry.identifier))
    {
        Error(entry.line, std::string("a ") + kind + "'s ID may not hold control characters");
        return false;
    }
    if (std::find(taken->begin(), taken->end(), entry.identifier) != taken->end())
    {
        Error(entry.line,
              std::string("the ") + kind + " \"" + entry.identifier + "\" is described twice");
        return false;
    }
    // The ID is taken even if the entry later fails for want of a title, so a second entry with
    // that ID is still reported.
    taken->push_back(entry.identifier);
    return true;
}

void SocialDataFiles::ReadLeaderboards(const std::vector<SocialEntryDescription>& leaderboards)
{
    std::vector<std::string> taken;
    std::vector<social::LeaderboardTitle> titles;
    for (const SocialEntryDescription& entry : leaderboards)
    {
        const bool named = CheckIdentifier(entry, "leaderboard", &taken);
        social::LeaderboardTitle title{entry.identifier, {}};
        // Set even when ReadText refuses the value, so a bad title brings one error and not a
        // second one about a missing title. If the title is given twice, the later one stands.
        bool titled = false;
        for (const FieldAssignment& field : entry.fields)
        {
            if (field.path == "title")
                title.title = ReadText(field), titled = true;
            else
                Error(field.line, "a leaderboard has no field \"" + field.path + "\"");
        }
        if (!titled)
            Error(entry.line, "the leaderboard \"" + entry.identifier + "\" needs a title");
        // Fields are read even when the ID was refused, to report their mistakes too. Such an
        // entry is left out here, as is one with an empty title.
        if (named && !title.title.empty())
            titles.push_back(title);
    }
    m_Leaderboards = social::FormatLeaderboardTitles(titles);
}

void SocialDataFiles::ReadAchievements(const std::vector<SocialEntryDescription>& achievements)
{
    std::vector<std::string> taken;
    std::vector<social::AchievementDescriptionRecord> records;
    for (const SocialEntryDescription& entry : achievements)
    {
        const bool named = CheckIdentifier(entry, "achievement", &taken);
        social::AchievementDescriptionRecord record;
        record.identifier = entry.identifier;
        // texts, textNames and given go by the same index: "achievedDescription" is found at 1, so
        // its text goes to *texts[1] and given[1] is set. A new text must take the same place in
        // both lists. The pointers lead into this turn's record.
        std::string* const texts[] = {&record.title, &record.achievedDescription,
                                      &record.unachievedDescription};
        const char* const textNames[] = {"title", "achievedDescription", "unachievedDescription"};
        bool given[std::size(texts)] = {};
        for (const FieldAssignment& field : entry.fields)
        {
            const auto text = std::find(std::begin(textNames), std::end(textNames), field.path);
            if (text != std::end(textNames))
            {
                const size_t index = text - std::begin(textNames);
                *texts[index] = ReadText(field);
                given[index] = true;
            }
            else if (field.path == "points")
            {
                if (!ReadPoints(field.value, &record.maximumPoints))
                    Error(field.line, "\"points\" must be a whole number from 0 to 2147483647");
            }
            else if (field.path == "hidden")
            {
                if (!ReadHidden(field.value, &record.hidden))
                    Error(field.line, "\"hidden\" must be true, false, 1 or 0");
            }
            else
                Error(field.line, "an achievement has no field \"" + field.path + "\"");
        }
        bool complete = true;
        for (size_t i = 0; i < std::size(texts); ++i)
        {
            // A text that was given but came back empty from ReadText adds no second error here,
            // yet keeps the record out of the file.
            if (!given[i])
                Error(entry.line, "the achievement \"" + entry.identifier + "\" needs its \"" +
                                      textNames[i] + "\"");
            complete = complete && !texts[i]->empty();
        }
        if (named && complete)
            records.push_back(record);
    }
    m_Achievements = social::FormatAchievementDescriptions(records);
}

bool SocialDataFiles::Write(const std::string& folder, std::vector<std::string>* errors) const
{
    const std::string social = AppendPathName(folder, kSocialFolder);
    // Without entries the folder is not created; the loop then just removes the files that are
    // there.
    if (m_HasEntries && !IsDirectoryCreated(social) && !CreateDirectoryRecursive(social))
    {
        errors->push_back(social + ": cannot be created");
        return false;
    }
    // Both pairs have the same type, a const char* and a pointer to the text, which the braced
    // list needs. An entry of either kind has both files written, so one of them may hold no
    // entries.
    for (const auto& [name, contents] : {std::pair{kLeaderboardsFile, &m_Leaderboards},
                                         std::pair{kAchievementsFile, &m_Achievements}})
    {
        const std::string path = AppendPathName(social, name);
        if (!m_HasEntries)
        {
            if (IsFileCreated(path) && !DeleteFileOrDirectory(path))
            {
                errors->push_back(path + ": cannot be removed");
                return false;
            }
        }
        else if (!WriteBytesToFile(contents->data(), contents->size(), path))
        {
            // The first failure ends the loop, so the leaderboards may already be new on disk
            // while the achievements are still the old ones.
            errors->push_back(path + ": cannot be written");
            return false;
        }
    }
    return true;
}
