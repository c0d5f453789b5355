#include "Tools/DataBuilder/FieldValue.h"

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
