#pragma once

#include "Tools/DataBuilder/DataDescription.h"

#include <string>
#include <vector>

// The game's leaderboards and achievements as the desktop's social service reads them from the
// data folder: "Raw/Social/leaderboards.txt" (ID, title) and "Raw/Social/achievements.txt" (ID,
// title, achieved and unachieved texts, points, hidden). A leaderboard takes "title"; an
// achievement "title", "achievedDescription" and "unachievedDescription" (all needed, texts
// without control characters), "points" (a whole number from 0, 0 when not given) and "hidden"
// (true, false, 1 or 0; false when not given). An ID may be given once per kind.
class SocialDataFiles
{
public:
    // Checks the entries; every mistake is appended to *errors as "source:line: what".
    SocialDataFiles(const DataDescription& description, const std::string& sourceName,
                    std::vector<std::string>* errors);

    // Writes both files when the description has any entry, else removes those a former build
    // left; false, with the path in *errors, when a file cannot be written.
    bool Write(const std::string& folder, std::vector<std::string>* errors) const;

private:
    void Error(int line, const std::string& message);
    // The text field's value; empty (with an error) when it is no text the files can hold.
    std::string ReadText(const FieldAssignment& field);
    void ReadLeaderboards(const std::vector<SocialEntryDescription>& leaderboards);
    void ReadAchievements(const std::vector<SocialEntryDescription>& achievements);
    // False, with an error, when the ID cannot be stored or was taken by an earlier entry.
    bool CheckIdentifier(const SocialEntryDescription& entry, const char* kind,
                         std::vector<std::string>* taken);

    std::string m_SourceName;
    std::vector<std::string>* m_Errors;
    bool m_HasEntries = false;
    std::string m_Leaderboards;
    std::string m_Achievements;
};
