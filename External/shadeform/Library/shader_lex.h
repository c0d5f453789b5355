#pragma once

// The token codes and the token value type come from the grammar.
#include "External/shadeform/Library/shader_yacc.h"

#include <cstddef>
#include <vector>

class ShaderErrors;

namespace ShadeForm
{
// Cuts ShadeForm text into the parser's tokens. Keywords match without case, names keep theirs;
// the longest match wins, a keyword over a name of the same length. The scanner is modal: some
// keywords switch to a small vocabulary of their own (comparison functions after "ZTest", channel
// names after "Bind", combiner words in a texture block...) that stays until its word comes. It
// counts lines itself and honours "#line", "#warning", "#error" and nested block comments.
//
// The text is scanned from a private copy that ends at the first zero byte and is followed by two
// zero bytes, so no look-ahead reaches past it. Names, strings and bracketed names are handed out
// as new[] copies that the receiver frees with delete[].
class ShaderLexer
{
public:
    // Line 1, normal mode.
    ShaderLexer(const char* text, unsigned long length, ShaderErrors& errors);
    ShaderLexer(const ShaderLexer&) = delete;
    ShaderLexer& operator=(const ShaderLexer&) = delete;

    // The next token code with its value; 0 at the end of the input. A byte of 128 or above
    // outside strings and comments is its own, negative, code.
    int Lex(SHADER_YYSTYPE& value);

    int GetLine() const { return m_Line; }
    const char* GetTokenText() const { return m_TokenStart; }
    size_t GetTokenLength() const { return m_TokenLength; }

    // "Parse error: <message>" as an error at the current line.
    void ReportParseError(const char* message);

    enum Mode
    {
        kModeNormal,
        kModeComparison,
        kModeColorMask,
        kModeTextureBlock,
        kModeFog,
        kModeColorMaterial,
        kModeTexGen,
        kModeChannel
    };

private:
    int Token(int token, size_t length);
    void CountLine();
    void SkipLineBreak();
    void SkipLineComment();
    // False when the input ended inside the comment (reported).
    bool SkipBlockComment();
    bool LexString(SHADER_YYSTYPE& value);
    bool LexBracketName(SHADER_YYSTYPE& value);
    // A keyword, name, number or directive at the cursor; kNoMatch when none starts here.
    int LexWord(SHADER_YYSTYPE& value);
    int LexNameStart(SHADER_YYSTYPE& value, size_t run);
    int LexNumberStart(SHADER_YYSTYPE& value);
    int KeywordToken(int token, int tokenValue, int nextMode, size_t length, SHADER_YYSTYPE& value);
    int LexColorMaterial(SHADER_YYSTYPE& value);
    int LexSingleCharacter();
    void ScanLineDirective();
    // The body of "#warning" and "#error"; false when the input ended (reported).
    bool ScanErrorOrWarning(bool warning);

    ShaderErrors& m_Errors;
    std::vector<char> m_Buffer;
    const char* m_Cursor;
    const char* m_TokenStart;
    size_t m_TokenLength;
    int m_Line;
    Mode m_Mode;
    // Set by a message that ends the input: every later token is the end.
    bool m_Ended;
};

// A new[] copy of `length` characters with a terminating zero.
char* CreateTokenString(const char* text, size_t length);
// The same without the first and the last character (the quotes or brackets).
char* CreateBracketString(const char* text, size_t length);
} // namespace ShadeForm
