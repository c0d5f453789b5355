/*
 * Parses the text of a data description into a DataDescription, in two passes. The first splits
 * the text into lines, tokenizes each and hangs it below the nearest less-indented line, giving a
 * tree. The second walks that tree from the top, choosing a reader by each line's first word, and
 * the readers call each other for nested entries and turn the tokens after "=" into field values.
 * Mistakes do not stop the parse: they are collected with their line numbers, and success means
 * that none were added.
 */
#include "Tools/DataBuilder/DataDescriptionParser.h"

#include <cstdlib>
#include <ctime>
#include <memory>

namespace
{
// Replaced only where it is the whole of a quoted string. Inside a longer string it stays as
// written, and without quotes it would be two words.
const char kBuildDate[] = "{build date}";

// Today in UTC, or the day of SOURCE_DATE_EPOCH when it is a number of seconds.
std::string BuildDate()
{
    std::time_t now = std::time(nullptr);
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"))
    {
        char* end = nullptr;
        const long long seconds = std::strtoll(epoch, &end, 10);
        // The whole variable must be a number that is not negative. An empty text leaves end at
        // the start and "12x" leaves it at the x; in both cases the current time is kept.
        if (end != epoch && *end == '\0' && seconds >= 0)
            now = static_cast<std::time_t>(seconds);
    }
    std::tm day{};
    // Breaks the time down in UTC, so the date does not depend on the time zone of the building
    // machine.
    gmtime_r(&now, &day);
    // Year, month and day with two dashes take ten characters and the terminator, which fits.
    char text[16];
    std::strftime(text, sizeof(text), "%Y-%m-%d", &day);
    return text;
}

// The kind keeps quoted text apart from bare text after the quotes are gone, so a quoted keyword
// or sign is plain text to the readers.
struct Token
{
    enum Kind
    {
        kWord,
        kString,
        kPunctuation,
    };
    Kind kind;
    std::string text;

    // A quoted "=" has kind kString and does not match, so it can be a name or a value.
    bool Is(const char* punctuation) const { return kind == kPunctuation && text == punctuation; }
};

// One line of the outline with the lines indented below it.
struct Line
{
    int number = 0;
    size_t indent = 0;
    std::vector<Token> tokens;
    // Held by pointer so that a Line keeps its address while this vector grows; BuildOutline's
    // stack of open lines points at them.
    std::vector<std::unique_ptr<Line>> children;
};

// Each of these is a token by itself and ends a word, so "m_Size=3" needs no blanks to become
// three tokens.
bool IsPunctuation(char c)
{
    return c == '=' || c == '[' || c == ']' || c == ',' || c == '@';
}

// Dots, slashes and minus signs belong to words, so "-1.5", "Arm/Elbow" and "m_Color.r" are one
// token each.
bool IsWordChar(char c)
{
    return c != ' ' && c != '\t' && c != '"' && c != '#' && c != '\r' && !IsPunctuation(c);
}

class Parser
{
public:
    Parser(const std::string& sourceName, std::vector<std::string>* errors)
        : m_SourceName(sourceName)
        , m_Errors(errors)
    {
    }

    // The outline is finished before any entry is read, so the readers can look at all children of
    // a line at once.
    void Parse(const std::string& text, DataDescription* description)
    {
        Line root;
        BuildOutline(text, &root);
        for (const std::unique_ptr<Line>& line : root.children)
            ReadTopLevel(*line, description);
    }

private:
    void Error(int line, const std::string& message)
    {
        // Gives messages such as "name:12: a string is not closed", the form in which compilers
        // report a position.
        m_Errors->push_back(m_SourceName + ":" + std::to_string(line) + ": " + message);
    }

    // --- lines and tokens ----------------------------------------------------------------------
    void BuildOutline(const std::string& text, Line* root)
    {
        // The open lines from the root down to the latest one added. The root stays at the bottom
        // and is never popped.
        std::vector<Line*> open{root};
        size_t start = 0;
        int number = 0;
        // The comparison includes the end of the text, so a last line without a line break is read
        // too. A text that ends in a break gets one more, empty line, which is dropped.
        while (start <= text.size())
        {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            // Counted for blank, comment and refused lines as well, so the numbers match those in
            // an editor.
            ++number;
            auto line = std::make_unique<Line>();
            line->number = number;
            // Lines without tokens never reach Attach, so blank lines and comments may be indented
            // by any number of spaces without closing an entry.
            if (Tokenize(text.substr(start, end - start), line.get()) && !line->tokens.empty())
                Attach(std::move(line), &open);
            start = end + 1;
        }
    }

    void Attach(std::unique_ptr<Line> line, std::vector<Line*>* open)
    {
        // Closes every line indented as far as the new one or further, which leaves its parent on
        // top. After indents 0, 4 and 8, a line at 4 closes the last two and goes below the line
        // at 0.
        while (open->size() > 1 && open->back()->indent >= line->indent)
            open->pop_back();
        Line* parent = open->back();
        const bool topLevel = open->size() == 1;
        // Top-level lines must start at column 0, and siblings must line up with the first child.
        // Below a parent at 0 whose first child is at 4, a line at 2 is refused. A refused line is
        // not opened, so those after it are matched against the lines still open.
        if ((topLevel && line->indent != 0) ||
            (!parent->children.empty() && parent->children.front()->indent != line->indent))
        {
            Error(line->number, "the indentation matches no line above");
            return;
        }
        // Taken before the move, after which the unique_ptr is null.
        Line* added = line.get();
        parent->children.push_back(std::move(line));
        open->push_back(added);
    }

    // Answers false once it has reported a mistake, and the caller then drops the whole line.
    bool Tokenize(const std::string& text, Line* line)
    {
        size_t at = 0;
        while (at < text.size() && text[at] == ' ')
            ++at;
        line->indent = at;
        // Only a tab in the indentation is refused, since its width is ambiguous. Between tokens a
        // tab is a blank like any other.
        if (at < text.size() && text[at] == '\t')
        {
            Error(line->number, "indentation must be spaces");
            return false;
        }
        while (at < text.size())
        {
            const char c = text[at];
            // A # within quotes does not get here, because ReadQuoted consumes the whole string.
            if (c == '#')
                break;
            // Skipping the carriage return lets files with Windows line ends parse the same.
            if (c == ' ' || c == '\t' || c == '\r')
                ++at;
            else if (IsPunctuation(c))
                line->tokens.push_back({Token::kPunctuation, std::string(1, c)}), ++at;
            else if (c == '"')
            {
                std::string value;
                if (!ReadQuoted(text, &at, &value))
                {
                    Error(line->number, "a string is not closed");
                    return false;
                }
                line->tokens.push_back({Token::kString, value});
            }
            else
            {
                // What remains for this branch is a word character, so the loop below takes at
                // least one. A character excluded from IsWordChar needs a branch above as well, or
                // the outer loop would never move past it.
                const size_t wordStart = at;
                while (at < text.size() && IsWordChar(text[at]))
                    ++at;
                line->tokens.push_back({Token::kWord, text.substr(wordStart, at - wordStart)});
            }
        }
        return true;
    }

    // Expects *at on the opening quote and leaves it just after the closing one. A string cannot
    // run over a line break, because text is a single line.
    static bool ReadQuoted(const std::string& text, size_t* at, std::string* value)
    {
        for (size_t i = *at + 1; i < text.size(); ++i)
        {
            if (text[i] == '"')
            {
                *at = i + 1;
                return true;
            }
            // Only an escaped quote or backslash loses its backslash. In "a\nb" the backslash and
            // the n are both kept.
            if (text[i] == '\\' && i + 1 < text.size() &&
                (text[i + 1] == '"' || text[i + 1] == '\\'))
                ++i;
            *value += text[i];
        }
        return false;
    }

    // --- entries -------------------------------------------------------------------------------
    static bool IsKeyword(const Line& line, const char* keyword)
    {
        // The first token exists, because lines without tokens are not put into the outline.
        return line.tokens[0].kind == Token::kWord && line.tokens[0].text == keyword;
    }

    static bool IsAssignment(const Line& line)
    {
        // The path may be quoted, which is how one with blanks such as "rotation Arm/Elbow" is
        // written. Two tokens suffice here; ReadAssignment reports a missing value.
        return line.tokens.size() >= 2 && line.tokens[0].kind != Token::kPunctuation &&
               line.tokens[1].Is("=");
    }

    // The one name that follows the keyword, a word or a string.
    bool ReadName(const Line& line, const char* what, std::string* name)
    {
        // A quoted empty name is refused too. *name is left as it was on failure.
        if (line.tokens.size() != 2 || line.tokens[1].kind == Token::kPunctuation ||
            line.tokens[1].text.empty())
        {
            Error(line.number, std::string(what) + " needs one name");
            return false;
        }
        *name = line.tokens[1].text;
        return true;
    }

    void ReadTopLevel(const Line& line, DataDescription* description)
    {
        if (IsKeyword(line, "assembly"))
            ReadAssembly(line, description);
        else if (IsKeyword(line, "asset"))
            description->assets.push_back(ReadAsset(line));
        else if (IsKeyword(line, "assetbundle") || IsKeyword(line, "levelbundle"))
            description->bundles.push_back(ReadBundle(line));
        else if (IsKeyword(line, "manager"))
            description->managers.push_back(ReadManager(line));
        else if (IsKeyword(line, "prefab"))
            description->prefabs.push_back(ReadGameObject(line));
        else if (IsKeyword(line, "resource"))
            description->resources.push_back(ReadResource(line));
        else if (IsKeyword(line, "leaderboard"))
            description->leaderboards.push_back(ReadSocialEntry(line, "a leaderboard"));
        else if (IsKeyword(line, "achievement"))
            description->achievements.push_back(ReadSocialEntry(line, "an achievement"));
        else if (IsKeyword(line, "movie"))
            description->movies.push_back(ReadMovie(line));
        else if (IsKeyword(line, "level"))
        {
            LevelDescription level;
            level.line = line.number;
            // The result is ignored on purpose of the flow below: a level without a proper name
            // still has its children read, so their mistakes are reported in the same run.
            ReadName(line, "level", &level.name);
            for (const std::unique_ptr<Line>& child : line.children)
            {
                if (IsKeyword(*child, "gameobject"))
                    level.gameObjects.push_back(ReadGameObject(*child));
                else if (IsKeyword(*child, "manager"))
                    level.managers.push_back(ReadManager(*child));
                else
                    Error(child->number, "a level holds game objects and managers only");
            }
            description->levels.push_back(std::move(level));
        }
        else
            Error(line.number, "expected \"assembly\", \"asset\", \"prefab\", \"resource\", "
                               "\"manager\", \"level\", \"assetbundle\", \"levelbundle\", "
                               "\"leaderboard\", \"achievement\" or \"movie\"");
    }

    // resource "<path>" = @"<asset>"
    ResourceDescription ReadResource(const Line& line)
    {
        ResourceDescription resource;
        resource.line = line.number;
        if (!ReadNamedReference(line, &resource.path, &resource.asset))
            Error(line.number, "a resource is written resource \"path\" = @\"asset\"");
        NothingNested(line);
        return resource;
    }

    // The tokens after the keyword: a name, "=", "@" and the name referred to.
    static bool ReadNamedReference(const Line& line, std::string* name, std::string* referred)
    {
        // For resource "Props/Crate" = @"Crate" the five tokens are the keyword, the path, "=",
        // "@" and the asset. The count is tested first, which makes the indexing valid, and
        // nothing is written unless all of it fits.
        const std::vector<Token>& tokens = line.tokens;
        if (tokens.size() != 5 || tokens[1].kind == Token::kPunctuation || tokens[1].text.empty() ||
            !tokens[2].Is("=") || !tokens[3].Is("@") || tokens[4].kind == Token::kPunctuation ||
            tokens[4].text.empty())
            return false;
        *name = tokens[1].text;
        *referred = tokens[4].text;
        return true;
    }

    SocialEntryDescription ReadSocialEntry(const Line& line, const char* what)
    {
        SocialEntryDescription entry;
        entry.line = line.number;
        // The fields are read only under a good name; with a bad one the entry is reported once
        // and its children are skipped.
        if (ReadName(line, what, &entry.identifier))
            ReadAssignments(line, what, &entry.fields);
        return entry;
    }

    MovieDescription ReadMovie(const Line& line)
    {
        MovieDescription movie;
        movie.line = line.number;
        if (ReadName(line, "a movie", &movie.fileName))
            ReadAssignments(line, "a movie", &movie.fields);
        return movie;
    }

    ManagerDescription ReadManager(const Line& line)
    {
        ManagerDescription manager;
        manager.line = line.number;
        if (ReadName(line, "manager", &manager.className))
            ReadAssignments(line, "a manager", &manager.fields);
        return manager;
    }

    AssetDescription ReadAsset(const Line& line)
    {
        AssetDescription asset;
        asset.line = line.number;
        const std::vector<Token>& tokens = line.tokens;
        // The class must be a bare word, while the name may be quoted, as in asset AudioClip
        // "Hum".
        if (tokens.size() != 3 || tokens[1].kind != Token::kWord ||
            tokens[2].kind == Token::kPunctuation || tokens[2].text.empty())
            Error(line.number, "an asset needs its class and one name");
        else
        {
            asset.className = tokens[1].text;
            asset.name = tokens[2].text;
        }
        // Read even after a bad first line, so mistakes in the fields are reported too.
        ReadAssignments(line, "an asset", &asset.fields);
        return asset;
    }

    BundleDescription ReadBundle(const Line& line)
    {
        BundleDescription bundle;
        bundle.line = line.number;
        // Decides below which children are allowed: game objects in a level bundle, assets and the
        // main line in an asset bundle.
        bundle.level = IsKeyword(line, "levelbundle");
        ReadName(line, bundle.level ? "a level bundle" : "an asset bundle", &bundle.name);
        for (const std::unique_ptr<Line>& child : line.children)
        {
            if (bundle.level && IsKeyword(*child, "gameobject"))
                bundle.gameObjects.push_back(ReadGameObject(*child));
            else if (!bundle.level && IsKeyword(*child, "asset"))
                bundle.assets.push_back(ReadAsset(*child));
            else if (!bundle.level && IsKeyword(*child, "main"))
            {
                // Stays 0 when the bundle has no main line, which lets a reader of the description
                // tell the two cases apart.
                bundle.mainAssetLine = child->number;
                ReadName(*child, "the main asset", &bundle.mainAsset);
            }
            else
                Error(child->number, bundle.level
                                         ? "a level bundle holds game objects only"
                                         : "an asset bundle holds assets and its main asset only");
        }
        return bundle;
    }

    void ReadAssembly(const Line& line, DataDescription* description)
    {
        AssemblyDescription assembly;
        assembly.line = line.number;
        ReadName(line, "assembly", &assembly.fileName);
        for (const std::unique_ptr<Line>& child : line.children)
        {
            ScriptDescription script;
            script.line = child->number;
            if (!IsKeyword(*child, "script"))
                Error(child->number, "an assembly lists its scripts only");
            else if (ReadName(*child, "script", &script.className))
                assembly.scripts.push_back(script);
            // Checked for every child, refused ones included, as the outline would otherwise hold
            // lines nobody reports.
            NothingNested(*child);
        }
        description->assemblies.push_back(std::move(assembly));
    }

    // Serves prefabs, level objects and bundle objects alike, and calls itself for children, so a
    // hierarchy may nest to any depth the indentation gives.
    GameObjectDescription ReadGameObject(const Line& line)
    {
        GameObjectDescription gameObject;
        gameObject.line = line.number;
        // "gameobject" or "prefab", whichever the caller matched, for the messages. The pointer
        // refers into the line's own token.
        const char* keyword = line.tokens[0].text.c_str();
        // More than two tokens can only be the copy form, name = @"prefab". One token goes to
        // ReadName, which reports the missing name.
        if (line.tokens.size() > 2)
        {
            if (!ReadNamedReference(line, &gameObject.name, &gameObject.prefab))
                Error(line.number,
                      std::string(keyword) + " needs one name, or a name = @\"prefab\"");
        }
        else
            ReadName(line, keyword, &gameObject.name);
        for (const std::unique_ptr<Line>& child : line.children)
        {
            // Fields are tested first, so one named like a keyword is still a field. Whatever is
            // neither a field nor a game object is read as a component, whose class name is not
            // checked against known classes here.
            if (IsAssignment(*child))
            {
                gameObject.fields.push_back(ReadAssignment(*child));
                NothingNested(*child);
            }
            else if (IsKeyword(*child, "gameobject"))
                gameObject.children.push_back(ReadGameObject(*child));
            else
                gameObject.components.push_back(ReadComponent(*child));
        }
        return gameObject;
    }

    ComponentDescription ReadComponent(const Line& line)
    {
        ComponentDescription component;
        component.line = line.number;
        const std::vector<Token>& tokens = line.tokens;
        // Either a class alone or a class followed by its script class, quoted or bare.
        if (tokens.size() > 2 || tokens[0].kind != Token::kWord ||
            (tokens.size() == 2 && tokens[1].kind == Token::kPunctuation))
            Error(line.number, "expected a field, a component or a game object");
        else
        {
            component.className = tokens[0].text;
            if (tokens.size() == 2)
                component.script = tokens[1].text;
        }
        ReadAssignments(line, "a component", &component.fields);
        return component;
    }

    void ReadAssignments(const Line& line, const char* owner, std::vector<FieldAssignment>* fields)
    {
        for (const std::unique_ptr<Line>& child : line.children)
        {
            if (IsAssignment(*child))
                fields->push_back(ReadAssignment(*child));
            else
                Error(child->number, std::string(owner) + " holds fields only (name = value)");
            // Also run for a child that was refused above, so lines below it are not passed over
            // in silence.
            NothingNested(*child);
        }
    }

    void NothingNested(const Line& line)
    {
        // Reports the first nested line only, so a block indented by mistake gives one message.
        if (!line.children.empty())
            Error(line.children.front()->number, "nothing may be indented below this line");
    }

    // --- values --------------------------------------------------------------------------------
    FieldAssignment ReadAssignment(const Line& line)
    {
        FieldAssignment assignment;
        assignment.line = line.number;
        assignment.path = line.tokens[0].text;
        // Skips the path and "=", which the callers have made sure of with IsAssignment.
        size_t at = 2;
        std::vector<FieldValue> values;
        // Nothing after "=" counts as a missing value. On failure the assignment is still
        // returned, with its path, its line and a default value.
        bool good = at < line.tokens.size();
        while (good && at < line.tokens.size())
            good = ReadValue(line.tokens, &at, &values);
        if (!good)
            Error(line.number, "\"" + assignment.path + "\" needs a value");
        else
            assignment.value = values.size() == 1 ? values[0] : FieldValue::List(values);
        return assignment;
    }

    // One word, string, reference or bracketed list at *at, appended to values.
    bool ReadValue(const std::vector<Token>& tokens, size_t* at, std::vector<FieldValue>* values)
    {
        const Token& token = tokens[*at];
        // Moved on before the branches, so ReadList and ReadReference start just after "[" or "@".
        // A stray "=", "," or "]" falls through to false.
        ++*at;
        if (token.kind == Token::kWord)
            values->push_back(FieldValue::Word(token.text));
        else if (token.kind == Token::kString)
            values->push_back(
                FieldValue::String(token.text == kBuildDate ? BuildDate() : token.text));
        else if (token.Is("["))
            return ReadList(tokens, at, values);
        else if (token.Is("@"))
            return ReadReference(tokens, at, values);
        else
            return false;
        return true;
    }

    bool ReadReference(const std::vector<Token>& tokens, size_t* at,
                       std::vector<FieldValue>* values)
    {
        // Catches an "@" at the end of the line as well as one followed by a sign or an empty
        // name.
        if (*at >= tokens.size() || tokens[*at].kind == Token::kPunctuation ||
            tokens[*at].text.empty())
            return false;
        values->push_back(FieldValue::Reference(tokens[*at].text));
        ++*at;
        return true;
    }

    bool ReadList(const std::vector<Token>& tokens, size_t* at, std::vector<FieldValue>* values)
    {
        // elements holds the finished entries and element the values since the last comma. In "[0
        // 1, 1 0]" the comma turns 0 and 1 into a list and "]" does the same for 1 and 0, giving a
        // list of two lists; "[1, 2]" gives a list of two words.
        std::vector<FieldValue> elements;
        std::vector<FieldValue> element;
        while (*at < tokens.size())
        {
            const Token& token = tokens[*at];
            if (token.Is("]") || token.Is(","))
            {
                ++*at;
                // An empty element is allowed only in "[]". "[,1]" and "[1,,2]" fail at the comma,
                // "[1,]" at the bracket because elements is no longer empty.
                if (element.empty() && (token.Is(",") || !elements.empty()))
                    return false;
                if (!element.empty())
                    elements.push_back(element.size() == 1 ? element[0]
                                                           : FieldValue::List(element));
                element.clear();
                if (token.Is("]"))
                {
                    values->push_back(FieldValue::List(elements));
                    return true;
                }
            }
            else if (!ReadValue(tokens, at, &element))
                return false;
        }
        // The tokens ran out before "]". A list has to close on its own line, since only that
        // line's tokens are given.
        return false;
    }

    std::string m_SourceName;
    std::vector<std::string>* m_Errors;
};
} // namespace

bool DataDescriptionParser::Parse(const std::string& text, const std::string& sourceName,
                                  DataDescription* description, std::vector<std::string>* errors)
{
    // The list may hold messages from earlier parses, so success is judged by whether it grew. On
    // false the description may still have received entries.
    const size_t errorsBefore = errors->size();
    Parser(sourceName, errors).Parse(text, description);
    return errors->size() == errorsBefore;
}
