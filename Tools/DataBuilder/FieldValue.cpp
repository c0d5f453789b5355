/*
 * Writes a value back as description text and gathers its numbers, both by recursion through
 * nested lists.
 */
#include "Tools/DataBuilder/FieldValue.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

std::string FieldValue::Describe() const
{
    switch (kind)
    {
    case kWord:
        return text;
    case kString:
        return "\"" + text + "\"";
    case kReference:
        return "@\"" + text + "\"";
    case kList:
        break;
    }
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i)
        out += (i == 0 ? "" : ", ") + items[i].Describe();
    return out + "]";
}

bool FieldValue::CollectNumbers(std::vector<double>* numbers) const
{
    if (kind == kList)
    {
        for (const FieldValue& item : items)
            if (!item.CollectNumbers(numbers))
                return false;
        return true;
    }
    if (kind != kWord || text.empty())
        return false;
    // strtod sets errno on overflow but does not clear it, so an old error would reject a good
    // number.
    errno = 0;
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    // Text left over, as in "1.5x", fails, and so do "inf" and "nan".
    if (*end != '\0' || errno != 0 || !std::isfinite(number))
        return false;
    numbers->push_back(number);
    return true;
}
