#pragma once

namespace physicskit
{
// The force a tire passes to the ground for a slip, as a curve of the slip's size: from 0 it
// rises to the extremum value at the extremum slip (flat there), falls to the asymptote value at
// the asymptote slip (flat at both ends), and stays flat beyond. The force is the curve times the
// stiffness factor, with the slip's sign; a stiffness factor of 0 turns the tire's force off.
struct TireFunctionDescription
{
    float extremumSlip = 1.0f;
    float extremumValue = 0.02f;
    float asymptoteSlip = 2.0f;
    float asymptoteValue = 0.01f;
    float stiffnessFactor = 1000000.0f;

    // Finite values.
    bool IsValid() const;
    // The force for the slip; 0 for no slip and for one that is not finite. An asymptote slip not
    // beyond the extremum slip drops to the asymptote value right after the extremum.
    float Evaluate(float slip) const;
};
} // namespace physicskit
