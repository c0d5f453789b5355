#pragma once

namespace physicskit
{
// The process-wide callbacks the kit sets in the simulation while an SDK runs (for the kit's own
// sources only): every pair of shapes of two actors is asked of its scene's collision filter
// before it is tested, and every contact point found takes its friction and bounce from the
// materials of the two shapes it lies on (ContactMaterials.h) and is stamped with the child
// indices of those shapes in their actors' compounds (ContactTracker.h); bodies fall asleep after
// the kit's wake-up time.
namespace simulationhooks
{
void Install();
void Uninstall();
} // namespace simulationhooks
} // namespace physicskit
