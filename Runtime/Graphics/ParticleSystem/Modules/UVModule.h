#pragma once

#include "Runtime/Graphics/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemCurves.h"

#include <cstdint>

// Texture-sheet animation: a particle's position in a sheet of tilesX x tilesY tiles over its
// life, as a fraction of the whole sheet in row-major order, over the whole sheet or along one
// row. Written when the renderer draws; the tile counts are published to the state. At load the
// counts are bounded so that their product and every sheet position stay exact and finite.
// Disabled by default.
class UVModule : public ParticleSystemModule
{
public:
    enum AnimationType
    {
        kWholeSheet = 0,
        kSingleRow = 1,
    };
    // The most tiles along either side of a sheet.
    static constexpr int kMaxTiles = 4096;

    UVModule();

    // sheetIndex[i] = particle i's sheet position, in [0, 1).
    void Update(const ParticleSystemParticles& particles, float* sheetIndex) const;
    void UpdateSharedState(ParticleSystemState& state, float time, float dt) const;

    void CheckConsistency() override;
    static const char* GetTypeString() { return "UVModule"; }
    const char* GetName() const override { return GetTypeString(); }

    MinMaxCurve& GetFrameOverTime() { return m_FrameOverTime; }
    int GetTilesX() const { return m_TilesX; }
    int GetTilesY() const { return m_TilesY; }
    void SetTiles(int tilesX, int tilesY)
    {
        m_TilesX = tilesX;
        m_TilesY = tilesY;
    }
    int GetAnimationType() const { return m_AnimationType; }
    void SetAnimationType(int type) { m_AnimationType = type; }
    int GetRowIndex() const { return m_RowIndex; }
    void SetRowIndex(int row) { m_RowIndex = row; }
    float GetCycles() const { return m_Cycles; }
    void SetCycles(float cycles) { m_Cycles = cycles; }
    bool GetRandomRow() const { return m_RandomRow; }
    void SetRandomRow(bool randomRow) { m_RandomRow = randomRow; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_FrameOverTime, "frameOverTime");
        transfer.Transfer(m_TilesX, "tilesX");
        transfer.Transfer(m_TilesY, "tilesY");
        transfer.Transfer(m_AnimationType, "animationType");
        transfer.Transfer(m_RowIndex, "rowIndex");
        transfer.Transfer(m_Cycles, "cycles");
        transfer.Transfer(m_RandomRow, "randomRow");
        transfer.Align();
    }

private:
    template <bool kPolynomial>
    void UpdateTpl(const ParticleSystemParticles& particles, float* sheetIndex) const;

    MinMaxCurve m_FrameOverTime;
    int32_t m_TilesX;
    int32_t m_TilesY;
    int32_t m_AnimationType;
    int32_t m_RowIndex;
    float m_Cycles;
    bool m_RandomRow;
};
