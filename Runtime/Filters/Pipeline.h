#pragma once

#include "Runtime/BaseClasses/Component.h"

// A legacy component (class 17) with no fields of its own and no behaviour: it exists so that
// stored data naming it still loads.
class Pipeline : public Vektu::Component
{
    REGISTER_DERIVED_CLASS(Pipeline, Vektu::Component)
    DECLARE_OBJECT_SERIALIZE()

public:
    using Component::Component;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }
};
