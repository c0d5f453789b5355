/*
 * Records an error under its field's line and returns false for the caller.
 */
#include "Tools/DataBuilder/DescriptionErrors.h"

bool FailField(const FieldAssignment& field, const std::string& message,
               std::vector<std::pair<int, std::string>>* errors)
{
    errors->emplace_back(field.line, message);
    return false;
}
