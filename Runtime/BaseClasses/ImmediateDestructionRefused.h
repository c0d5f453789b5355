#pragma once

#include "Runtime/BaseClasses/Object.h"

// Refuses the immediate destruction of objects while it lives (messages sent from inside a
// physics step or move cannot take their objects away), then restores the setting it found.
class ImmediateDestructionRefused
{
public:
    ImmediateDestructionRefused()
        : m_Before(GetDisableImmediateDestruction())
    {
        SetDisableImmediateDestruction(true);
    }
    ~ImmediateDestructionRefused() { SetDisableImmediateDestruction(m_Before); }
    ImmediateDestructionRefused(const ImmediateDestructionRefused&) = delete;
    ImmediateDestructionRefused& operator=(const ImmediateDestructionRefused&) = delete;

private:
    bool m_Before;
};
