/*
 * Advances a load's item count and stores the scaled fraction for whoever watches it.
 */
#include "Runtime/Serialize/LoadProgress.h"

#include <algorithm>

void LoadProgress::ItemProcessed(float count)
{
    processedItems = std::min(processedItems + count, totalItems);
    if (progress != nullptr)
        *progress = totalItems == 0.0f ? 1.0f : scale * processedItems / totalItems;
}
