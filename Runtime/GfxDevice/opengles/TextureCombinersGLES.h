#pragma once

#include <cstdint>

namespace ShadeForm
{
class PropertySheet;
struct TextureBinding;
} // namespace ShadeForm

// The texture stages of one fixed-function pass as the device applies them: the stage count and
// the pass's bindings, which are not copied (the pass outlives its combiners).
class TextureCombinersGLES
{
public:
    // Null when the stages cannot run here: more stages than texture units, a colour combine of
    // the three-source forms, or a texture property of a dimension the device cannot sample.
    static TextureCombinersGLES* Create(int count, const ShadeForm::TextureBinding* bindings,
                                        const ShadeForm::PropertySheet* props);

    int GetStageCount() const { return m_StageCount; }
    const ShadeForm::TextureBinding* GetBindings() const { return m_Bindings; }

private:
    TextureCombinersGLES(int count, const ShadeForm::TextureBinding* bindings)
        : m_StageCount(count)
        , m_Bindings(bindings)
    {
    }

    int m_StageCount;
    const ShadeForm::TextureBinding* m_Bindings;
};

// Sends the colour and alpha combiner words that differ from the cached ones to the active unit's
// texture environment and caches them. A word holds, from the top byte down: the scale (1, 2 or
// 4), the first argument (source in bits 0-1, colour/alpha and one-minus variant in bits 2-3),
// the operation (or with bit 7 an interpolation by the source in that byte), and the second
// argument. With a dot-3 colour combine the alpha word is not sent (and left uncached).
void ApplyCombinerGLES(uint32_t& cachedColor, uint32_t& cachedAlpha, uint32_t color,
                       uint32_t alpha);
