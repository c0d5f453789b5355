#pragma once

namespace Vektu
{
// Seam of the material asset (class 21). It lands with the shader and material assets; until then
// no material exists, so no property sheet has an owning material to tell of changes.
class Material
{
public:
    // A texture or a property of the material's runtime sheet changed.
    void SetPropertiesChanged();
};
} // namespace Vektu
