#pragma once

#include "Platform/Shell/Touch.h"

#include <unordered_set>

// While the social service shows a view over the game, fingers land on the view, not on the
// game: the first to land closes the view, and every finger of that event stays away from the
// engine until it lifts. Main thread only.
class ShownViewCover
{
public:
    // The fingers that began on the game; those that closed a view are held.
    shell::TouchSet TakeBegan(const shell::TouchSet& touches);
    // The fingers of the set that the cover does not hold.
    shell::TouchSet Uncovered(const shell::TouchSet& touches) const;
    // The fingers lifted or cancelled; the cover forgets them.
    void Lifted(const shell::TouchSet& touches);

private:
    std::unordered_set<uint64_t> m_Held;
};
