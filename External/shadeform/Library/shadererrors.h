#pragma once

#include <set>
#include <string>

// The errors and warnings that lexing, parsing and converting one shader produce, ordered by line
// and then by message (byte order), each line and message at most once. The shader language never
// logs: it fills this list, and the shader asset reports it.
class ShaderErrors
{
public:
    struct ShaderError
    {
        bool operator<(const ShaderError& other) const
        {
            if (line != other.line)
                return line < other.line;
            return message < other.message;
        }

        std::string message;
        // -1 or 0 when the entry concerns no line.
        int line;
        bool warning;
        // Made by compiling a GPU program rather than by the shader text.
        bool programError;
    };
    typedef std::set<ShaderError> ErrorContainer;

    // Ignored when an entry of that line and message exists, whatever its flags.
    void AddShaderError(const std::string& message, int line, bool warning, bool programError);
    // Warnings alone never make a shader fail.
    bool HasErrors() const;
    // Keeps only the entries of GPU program compilation; a new parse starts with this.
    void ClearNonProgramErrors();
    const ErrorContainer& GetErrors() const { return m_Errors; }

private:
    ErrorContainer m_Errors;
};
