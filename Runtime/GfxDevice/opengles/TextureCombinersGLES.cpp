/*
 * Checks whether a pass's texture stages can run on this device and translates packed combiner
 * words into GL_COMBINE texture environment settings. Create does the checking once, before an
 * object exists; ApplyCombinerGLES does the translating and skips words that its caller's cache
 * says are already set. The colour and alpha halves share one decoding path, which differs only in
 * the table of GL names passed in and in forcing alpha operands.
 */
#include "Runtime/GfxDevice/opengles/TextureCombinersGLES.h"

#include "External/shadeform/Library/SFParserData.h"
#include "External/shadeform/Library/shaderprops.h"
#include "External/shadeform/Library/texenv.h"
#include "External/shadeform/Library/texturebinding.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/TextureUnitStateGLES.h"

#include <GLES/gl.h>
#include <algorithm>

namespace
{
// Indexed by two-bit codes from the combiner word, so the order of the entries matters here and in
// the tables below.
const GLint kCombinerSourceTable[4] = {GL_PREVIOUS, GL_TEXTURE, GL_CONSTANT, GL_PRIMARY_COLOR};
const GLint kCombinerOperandTable[4] = {GL_SRC_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR,
                                        GL_ONE_MINUS_SRC_ALPHA};
const GLint kCombinerFuncTable[8] = {GL_REPLACE,  GL_MODULATE,    GL_ADD,      GL_ADD_SIGNED,
                                     GL_SUBTRACT, GL_INTERPOLATE, GL_DOT3_RGB, GL_DOT3_RGBA};

// The combiner word's layout is the parser's.
const int kOperationShift = ShadeForm::kCombinerOperationShift;
const uint32_t kInterpolateBit = uint32_t{ShadeForm::kCombinerLerp} << kOperationShift;
// The three-source forms set one of these beside the interpolation bit.
const uint32_t kThreeSourceBits = 0x6000;
const int kFirstDot3Operation = ShadeForm::kCombinerDot3;
// Its top byte would be a scale of 255, which no real word holds, so a cache with this value
// differs from every real word.
const uint32_t kInvalidCombiner = 0xFFFFFFFFu;

// The GL names of the colour or of the alpha half of a texture environment.
struct CombinerTargets
{
    GLenum combine;
    GLenum source[3];
    GLenum operand[3];
    GLenum scale;
};
const CombinerTargets kColorTargets = {GL_COMBINE_RGB,
                                       {GL_SRC0_RGB, GL_SRC1_RGB, GL_SRC2_RGB},
                                       {GL_OPERAND0_RGB, GL_OPERAND1_RGB, GL_OPERAND2_RGB},
                                       GL_RGB_SCALE};
const CombinerTargets kAlphaTargets = {GL_COMBINE_ALPHA,
                                       {GL_SRC0_ALPHA, GL_SRC1_ALPHA, GL_SRC2_ALPHA},
                                       {GL_OPERAND0_ALPHA, GL_OPERAND1_ALPHA, GL_OPERAND2_ALPHA},
                                       GL_ALPHA_SCALE};

bool IsInterpolation(uint32_t word)
{
    return (word & kInterpolateBit) != 0;
}

bool IsDot3(uint32_t word)
{
    // Interpolation is ruled out first, because its low operation bits hold a source and an
    // operand rather than a function index.
    return !IsInterpolation(word) &&
           static_cast<int>((word >> kOperationShift) & 7) >= kFirstDot3Operation;
}

// One argument: a source in bits 0-1 and an operand index in the two bits above them; an alpha
// half (`alphaOperand`) always reads the alpha.
void ApplyArgument(const CombinerTargets& targets, int index, uint32_t argument, bool alphaOperand)
{
    // An argument of 6 is binary 01 10: operand 1, the source alpha, and source 2, the constant.
    uint32_t operand = (argument >> 2) & 3;
    if (alphaOperand)
        operand |= 1;
    glTexEnvi(GL_TEXTURE_ENV, targets.source[index], kCombinerSourceTable[argument & 3]);
    glTexEnvi(GL_TEXTURE_ENV, targets.operand[index], kCombinerOperandTable[operand]);
}

void ApplyCombinerWord(const CombinerTargets& targets, uint32_t word, bool alpha)
{
    const uint32_t operation = (word >> kOperationShift) & 0xFF;
    const GLint function =
        IsInterpolation(word) ? GL_INTERPOLATE : kCombinerFuncTable[operation & 7];
    glTexEnvi(GL_TEXTURE_ENV, targets.combine, function);
    ApplyArgument(targets, 0, word >> ShadeForm::kCombinerFirstShift, alpha);
    // The word goes in unshifted, since the second argument is in its lowest bits and
    // ApplyArgument masks off the rest.
    ApplyArgument(targets, 1, word, alpha);
    if (IsInterpolation(word))
    {
        // The interpolation factor is always an alpha.
        glTexEnvi(GL_TEXTURE_ENV, targets.source[2], kCombinerSourceTable[operation & 3]);
        glTexEnvi(GL_TEXTURE_ENV, targets.operand[2],
                  kCombinerOperandTable[((operation >> 2) & 3) | 1]);
    }
    // The scale is the top byte, so the shift leaves nothing else to mask.
    glTexEnvf(GL_TEXTURE_ENV, targets.scale,
              static_cast<float>(word >> ShadeForm::kCombinerScaleShift));
}
} // namespace

TextureCombinersGLES* TextureCombinersGLES::Create(int count,
                                                   const ShadeForm::TextureBinding* bindings,
                                                   const ShadeForm::PropertySheet* props)
{
    // Limited by the device and by the size of the per-unit arrays, and at least 1 even if the
    // device reports none.
    const int units = std::clamp(gGraphicsCaps.maxTexUnits, 1, kMaxSupportedTextureUnitsGLES);
    // A pass with no stages is valid and may have null bindings.
    if (count < 0 || count > units || (count > 0 && bindings == nullptr))
        return nullptr;
    for (int stage = 0; stage < count; ++stage)
    {
        const ShadeForm::TextureBinding& binding = bindings[stage];
        // These bits mean a three-source form only beside the interpolation bit, so both are
        // tested. The alpha combiner is not checked.
        if (IsInterpolation(binding.colorCombiner) &&
            (binding.colorCombiner & kThreeSourceBits) != 0)
            return nullptr;
        TextureDimension dimension;
        TexGenMode texGen;
        ShadeForm::shaderprops::GetTexEnvInfo(props, binding.textureName, dimension, texGen);
        if (!ShadeForm::IsTexEnvSupported(dimension))
            return nullptr;
    }
    // The caller owns the result.
    return new TextureCombinersGLES(count, bindings);
}

// Both caches must belong to the texture unit that is active now, as the settings go to that unit.
void ApplyCombinerGLES(uint32_t& cachedColor, uint32_t& cachedAlpha, uint32_t color, uint32_t alpha)
{
    if (color != cachedColor)
    {
        // The mode is set only along with a new colour word, so a change of alpha alone relies on
        // the unit still being in combine mode.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        ApplyCombinerWord(kColorTargets, color, false);
        cachedColor = color;
    }
    // Tested before the dot-3 case: an unchanged alpha word is still set in GL, so its cache entry
    // stays valid even under a dot-3 colour.
    if (alpha == cachedAlpha)
        return;
    // A skipped alpha word is left unknown, so that it is sent once the colour is no dot-3.
    if (IsDot3(color))
    {
        cachedAlpha = kInvalidCombiner;
        return;
    }
    ApplyCombinerWord(kAlphaTargets, alpha, true);
    cachedAlpha = alpha;
}
