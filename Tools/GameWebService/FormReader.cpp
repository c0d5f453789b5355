/*
 * Turns the body of an HTTP request into a flat list of named fields, in the order they arrived.
 * ReadForm empties the form and picks the url-encoded or the multipart parser by the Content-Type;
 * both append through AddField, which refuses a repeated name and caps the count. A failure ends
 * the parse at once with a reason, and the fields read before it stay in the form, so a caller
 * must not use the form after false.
 */
#include "Tools/GameWebService/FormReader.h"

#include "Tools/LoopbackHttpServer/HttpRequest.h"

#include <cstring>
#include <strings.h>

namespace
{
const size_t kMaxFields = 64;
const size_t kMaxBoundary = 70;

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Stops at the first bad escape, leaving the text decoded so far in decoded. "%41" gives high 4
// and low 1, so 4 * 16 + 1 = 65, the letter A.
bool UrlDecode(const std::string& text, std::string* decoded)
{
    decoded->clear();
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '+')
            decoded->push_back(' ');
        else if (text[i] != '%')
            decoded->push_back(text[i]);
        else
        {
            if (i + 2 >= text.size())
                return false;
            const int high = HexDigit(text[i + 1]);
            const int low = HexDigit(text[i + 2]);
            if (high < 0 || low < 0)
                return false;
            decoded->push_back(static_cast<char>(high * 16 + low));
            i += 2;
        }
    }
    return true;
}

bool AddField(FormField field, Form* form, std::string* reason)
{
    if (form->Find(field.name) != nullptr)
    {
        *reason = "a form field is repeated";
        return false;
    }
    if (form->fields.size() >= kMaxFields)
    {
        *reason = "too many form fields";
        return false;
    }
    form->fields.push_back(std::move(field));
    return true;
}

bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    return strncasecmp(text.c_str(), prefix, strlen(prefix)) == 0;
}

// The value of a parameter (name="value" or name=value) in a header value; false when absent.
bool FindParameter(const std::string& header, const std::string& name, std::string* value)
{
    size_t at = 0;
    while ((at = header.find(';', at)) != std::string::npos)
    {
        ++at;
        while (at < header.size() && (header[at] == ' ' || header[at] == '\t'))
            ++at;
        // The compare starts right behind the ';' and its blanks, so "name=" does not match inside
        // "filename=". On a mismatch the search goes on to the next ';'.
        if (strncasecmp(header.c_str() + at, (name + "=").c_str(), name.size() + 1) != 0)
            continue;
        at += name.size() + 1;
        // A quoted value may hold blanks and ';'. An unquoted one ends at the first of them or at
        // the header's end, where substr cuts the count made from npos down to what is left.
        if (at < header.size() && header[at] == '"')
        {
            const size_t close = header.find('"', at + 1);
            if (close == std::string::npos)
                return false;
            *value = header.substr(at + 1, close - at - 1);
        }
        else
            *value = header.substr(at, header.find_first_of("; \t", at) - at);
        return true;
    }
    return false;
}

bool ReadPart(const std::string& part, Form* form, std::string* reason)
{
    const size_t headEnd = part.find("\r\n\r\n");
    if (headEnd == std::string::npos)
    {
        *reason = "a multipart part has no end of its headers";
        return false;
    }
    FormField field;
    bool named = false;
    size_t start = 0;
    while (start < headEnd)
    {
        size_t end = part.find("\r\n", start);
        if (end > headEnd)
            end = headEnd;
        const std::string line = part.substr(start, end - start);
        if (StartsWithNoCase(line, "Content-Disposition:"))
        {
            std::string fileName;
            named = FindParameter(line, "name", &field.name);
            // The mere presence of a filename parameter makes the part a file; the file name
            // itself is dropped.
            field.isFile = FindParameter(line, "filename", &fileName);
        }
        start = end + 2;
    }
    if (!named)
    {
        *reason = "a multipart part has no field name";
        return false;
    }
    field.value = part.substr(headEnd + 4);
    return AddField(std::move(field), form, reason);
}
} // namespace

const FormField* Form::Find(const std::string& name) const
{
    for (const FormField& field : fields)
        if (field.name == name)
            return &field;
    return nullptr;
}

bool ReadUrlEncodedForm(const std::string& body, Form* form, std::string* reason)
{
    size_t start = 0;
    while (start < body.size())
    {
        size_t end = body.find('&', start);
        if (end == std::string::npos)
            end = body.size();
        const std::string pair = body.substr(start, end - start);
        // Set before the test for an empty pair, so that its continue in "a=1&&b=2" still moves
        // past the second '&'.
        start = end + 1;
        if (pair.empty())
            continue;
        // The pair is cut before it is decoded, so an escaped %26 or %3D stays part of a name or
        // value. Without '=' the whole pair is the name and the value is empty.
        const size_t equals = pair.find('=');
        FormField field;
        if (!UrlDecode(pair.substr(0, equals), &field.name) ||
            !UrlDecode(equals == std::string::npos ? "" : pair.substr(equals + 1), &field.value))
        {
            *reason = "a truncated or malformed % escape";
            return false;
        }
        if (!AddField(std::move(field), form, reason))
            return false;
    }
    return true;
}

bool ReadMultipartForm(const std::string& body, const std::string& boundary, Form* form,
                       std::string* reason)
{
    const std::string delimiter = "--" + boundary;
    size_t at = body.find(delimiter);
    if (at != 0 && (at == std::string::npos || at < 2 || body.compare(at - 2, 2, "\r\n") != 0))
    {
        *reason = "the multipart body has no boundary line";
        return false;
    }
    // At the start of each round, at stands on a delimiter. With boundary B and the body
    // "--B\r\nH\r\n\r\nv\r\n--B--" it goes from 0 to 5, behind the first line; next is 11 and the
    // part is the six characters "H\r\n\r\nv". Then at becomes 13, the closing delimiter, and the
    // "--" behind it ends the form.
    for (;;)
    {
        at += delimiter.size();
        if (body.compare(at, 2, "--") == 0)
            return true;
        if (body.compare(at, 2, "\r\n") != 0)
        {
            *reason = "a multipart boundary line is malformed";
            return false;
        }
        at += 2;
        const size_t next = body.find("\r\n" + delimiter, at);
        if (next == std::string::npos)
        {
            *reason = "the multipart body is unterminated";
            return false;
        }
        if (!ReadPart(body.substr(at, next - at), form, reason))
            return false;
        at = next + 2;
    }
}

bool FindMultipartBoundary(const std::string& contentType, std::string* boundary)
{
    // An empty boundary would leave "--" alone as the delimiter, which ordinary data may hold.
    return FindParameter(contentType, "boundary", boundary) && !boundary->empty() &&
           boundary->size() <= kMaxBoundary;
}

bool ReadForm(const HttpRequest& request, Form* form, std::string* reason)
{
    form->fields.clear();
    if (request.body.empty())
        return true;
    const std::string* type = request.FindHeader("Content-Type");
    if (type != nullptr && StartsWithNoCase(*type, "multipart/form-data"))
    {
        std::string boundary;
        if (!FindMultipartBoundary(*type, &boundary))
        {
            *reason = "a multipart form without a boundary";
            return false;
        }
        return ReadMultipartForm(request.body, boundary, form, reason);
    }
    // A missing Content-Type, or any other one, is read as url-encoded too.
    return ReadUrlEncodedForm(request.body, form, reason);
}
