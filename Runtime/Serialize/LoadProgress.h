#pragma once

// The progress of a threaded load: the items processed out of the total, scaled into the
// operation's progress value.
struct LoadProgress
{
    // Receives the progress; may be null.
    float* progress = nullptr;
    float scale = 1.0f;
    float totalItems = 0.0f;
    float processedItems = 0.0f;

    LoadProgress() = default;
    LoadProgress(float* output, float progressScale, float total)
        : progress(output)
        , scale(progressScale)
        , totalItems(total)
    {
    }

    // Counts n more items, never beyond the total, and publishes scale x processed / total
    // (1 when there are none).
    void ItemProcessed(float count = 1.0f);
};
