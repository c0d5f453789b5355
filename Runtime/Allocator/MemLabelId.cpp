/*
 * Builds the table of label names from the same list as the enum, so that a label's number indexes
 * its name.
 */
#include "Runtime/Allocator/MemLabelId.h"

#define VEKTU_LABEL_NAME(name)      #name,
#define VEKTU_TEMP_LABEL_NAME(name) #name "Temp",

const char* const MemLabelName[kMemLabelCount] = {
    VEKTU_MEMORY_LABELS(VEKTU_LABEL_NAME) "MemLabelSeperator",
    VEKTU_MEMORY_LABELS(VEKTU_TEMP_LABEL_NAME)};

const char* GetMemLabelName(MemLabelId label)
{
    if (label < 0 || label >= kMemLabelCount)
        return "Custom";
    return MemLabelName[label];
}
