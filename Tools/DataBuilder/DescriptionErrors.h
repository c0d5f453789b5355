#pragma once

#include "Tools/DataBuilder/DataDescription.h"

#include <string>
#include <utility>
#include <vector>

// Adds a message about a field, at the field's description line, to a reader's errors, and
// returns false for the reader to return.
bool FailField(const FieldAssignment& field, const std::string& message,
               std::vector<std::pair<int, std::string>>* errors);
