#include "Runtime/Graphics/Transform.h"

Transform::Transform(MemLabelId label, ObjectCreationMode mode)
    : Component(label, mode)
{
}

Transform::~Transform() = default;
