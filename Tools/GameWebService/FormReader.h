#pragma once

#include <string>
#include <vector>

struct HttpRequest;

// One field of a posted form: a text field, or a file part of a multipart form.
struct FormField
{
    std::string name;
    std::string value;
    bool isFile = false;
};

struct Form
{
    std::vector<FormField> fields;

    // Null when the form has no field of that name.
    const FormField* Find(const std::string& name) const;
};

// Reads the fields of a request: none for a request without a body, else an url-encoded or a
// multipart body by its Content-Type. False with a one-line reason on a body that does not read
// as its type, a field given twice, or more fields than a form of the game ever has.
bool ReadForm(const HttpRequest& request, Form* form, std::string* reason);
bool ReadUrlEncodedForm(const std::string& body, Form* form, std::string* reason);
bool ReadMultipartForm(const std::string& body, const std::string& boundary, Form* form,
                       std::string* reason);
// The boundary parameter of a multipart Content-Type, quoted or not; false when there is none.
bool FindMultipartBoundary(const std::string& contentType, std::string* boundary);
