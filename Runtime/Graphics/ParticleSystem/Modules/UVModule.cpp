/*
 * Turns a particle's age into a position on a texture sheet. UpdateTpl evaluates the frame curve,
 * repeats it by the cycle count and keeps the fraction, which is the result for a whole sheet or
 * is squeezed into one row's share of it. CheckConsistency puts the loaded values into the ranges
 * this arithmetic relies on.
 */
#include "Runtime/Graphics/ParticleSystem/Modules/UVModule.h"

#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticle.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemState.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemUtils.h"

#include <algorithm>
#include <cmath>

namespace
{
// The fractional part of x in [0, 1); what rounding or a value no float holds would put at 1 or
// beyond (or make NaN) counts as 0.
float FractionalPart(float x)
{
    const float f = Repeat(x, 1.0F);
    return f >= 0.0F && f < 1.0F ? f : 0.0F;
}
} // namespace

UVModule::UVModule()
    : ParticleSystemModule(false)
    , m_TilesX(1)
    , m_TilesY(1)
    , m_AnimationType(kWholeSheet)
    , m_RowIndex(0)
    , m_Cycles(1.0F)
    , m_RandomRow(true)
{
}

void UVModule::Update(const ParticleSystemParticles& particles, float* sheetIndex) const
{
    if (UsesPolynomials(m_FrameOverTime))
        UpdateTpl<true>(particles, sheetIndex);
    else
        UpdateTpl<false>(particles, sheetIndex);
}

template <bool kPolynomial>
void UVModule::UpdateTpl(const ParticleSystemParticles& particles, float* sheetIndex) const
{
    const float tilesY = static_cast<float>(m_TilesY);
    // One row's share of the sheet: with 4 x 2 tiles, 4 / 8 = 0.5.
    const float rowHeight = static_cast<float>(m_TilesX) / static_cast<float>(m_TilesX * m_TilesY);
    const float fixedRow = std::floor(static_cast<float>(m_RowIndex) * rowHeight * tilesY);
    // A fraction of exactly 1 would pick the row past the last.
    const float lastRow = tilesY - 1.0F;
    const size_t count = particles.array_size();
    for (size_t i = 0; i < count; ++i)
    {
        const float r = particles.randomValue[i];
        const float frame =
            EvaluateOnPath<kPolynomial>(m_FrameOverTime, NormalizedTime(particles, i), r);
        // With 2 cycles a frame of 0.75 gives 1.5 and so 0.5, halfway through the second pass.
        const float f = FractionalPart(m_Cycles * frame);
        if (m_AnimationType != kSingleRow)
        {
            sheetIndex[i] = f;
            continue;
        }
        const float row = m_RandomRow ? std::min(std::floor(tilesY * r), lastRow) : fixedRow;
        // With 4 x 2 tiles, row 1 and f 0.25 this is 0.5 + 0.125 = 0.625.
        sheetIndex[i] = row * rowHeight + f * rowHeight;
    }
}

void UVModule::UpdateSharedState(ParticleSystemState& state, float, float) const
{
    state.numTilesX = m_TilesX;
    state.numTilesY = m_TilesY;
}

void UVModule::CheckConsistency()
{
    m_AnimationType = std::clamp(m_AnimationType, static_cast<int32_t>(kWholeSheet),
                                 static_cast<int32_t>(kSingleRow));
    m_TilesX = std::clamp(m_TilesX, 1, kMaxTiles);
    m_TilesY = std::clamp(m_TilesY, 1, kMaxTiles);
    // Whole cycles, at least one: 2.7 becomes 2, while 0.4 and NaN become 1.
    m_Cycles = std::isfinite(m_Cycles) ? std::max(std::trunc(m_Cycles), 1.0F) : 1.0F;
    // Must follow the clamp of m_TilesY, which sets the last valid row.
    m_RowIndex = std::clamp(m_RowIndex, 0, m_TilesY - 1);
    float& scalar = m_FrameOverTime.scalar;
    // Written as comparisons so that NaN ends as 0; std::clamp would let it through.
    scalar = scalar > 0.0F ? (scalar < 1.0F ? scalar : 1.0F) : 0.0F;
    // Rebuilt last, so that the optimised form matches the corrected scalar.
    m_FrameOverTime.BuildOptimizedCurve();
}
