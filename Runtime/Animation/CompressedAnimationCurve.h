#pragma once

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Utilities/PackedBitVector.h"

#include <string>

// The stored form of one rotation curve of a compressed clip: key times in hundredths of a second
// as packed unsigned differences (clamped to what 32 bits of hundredths hold, a NaN time to 0),
// each key's quaternion in 32 bits, and the slopes at 6 bits over one shared range (in-slopes
// only when every key's out-slope equals its in-slope). Slopes that are not finite (a stepped
// key's) take the nearest end of the finite slopes' range, so that they cannot spoil the others.
// It exists only while a clip is read or written; the compressed form is never sampled.
class CompressedAnimationCurve
{
public:
    // Fills this empty curve from the record, which is not changed.
    void CompressQuatCurve(const AnimationClip::QuaternionCurve& record);
    // Replaces the record's keys, wrap codes and path by the decompressed ones. Only for a curve
    // without a fault (FindFault).
    void DecompressQuatCurve(AnimationClip::QuaternionCurve& record) const;
    // Whether stored data cannot be decompressed: a packed vector holds fewer bytes than its
    // items, or the key counts of times, values and slopes disagree; *fault says which.
    bool FindFault(const char** fault) const;

    // The time steps of the two operations above.
    template <class T>
    void CompressTimeKeys(const AnimationCurveTpl<T>& curve);
    template <class T>
    void DecompressTimeKeys(AnimationCurveTpl<T>& curve) const;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Path, "m_Path");
        transfer.Transfer(m_Times, "m_Times");
        transfer.Transfer(m_Values, "m_Values");
        transfer.Transfer(m_Slopes, "m_Slopes");
        transfer.Transfer(m_PreInfinity, "m_PreInfinity");
        transfer.Transfer(m_PostInfinity, "m_PostInfinity");
    }
    static const char* GetTypeString() { return "CompressedAnimationCurve"; }

    const std::string& GetPath() const { return m_Path; }
    const PackedIntVector& GetTimes() const { return m_Times; }
    const PackedQuatVector& GetValues() const { return m_Values; }
    const PackedFloatVector& GetSlopes() const { return m_Slopes; }
    int GetPreInfinity() const { return m_PreInfinity; }
    int GetPostInfinity() const { return m_PostInfinity; }

private:
    PackedIntVector m_Times;
    PackedQuatVector m_Values;
    PackedFloatVector m_Slopes;
    int m_PreInfinity = 0;
    int m_PostInfinity = 0;
    std::string m_Path;
};

template <>
struct SerializeTraits<CompressedAnimationCurve>
{
    static const char* GetTypeString(const void*)
    {
        return CompressedAnimationCurve::GetTypeString();
    }
    // Packed numbers and a path only.
    static constexpr bool kMightContainPPtr = false;

    template <class TransferFunction>
    static void Transfer(CompressedAnimationCurve& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};
