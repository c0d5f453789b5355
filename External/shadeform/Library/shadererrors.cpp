/*
 * Fills, filters and queries one set of shader messages, in which line and text alone decide what
 * counts as a duplicate.
 */
#include "External/shadeform/Library/shadererrors.h"

#include <algorithm>

void ShaderErrors::AddShaderError(const std::string& message, int line, bool warning,
                                  bool programError)
{
    m_Errors.insert(ShaderError{message, line, warning, programError});
}

bool ShaderErrors::HasErrors() const
{
    // False for an empty list too.
    return std::any_of(m_Errors.begin(), m_Errors.end(),
                       [](const ShaderError& error) { return !error.warning; });
}

void ShaderErrors::ClearNonProgramErrors()
{
    std::erase_if(m_Errors, [](const ShaderError& error) { return !error.programError; });
}
