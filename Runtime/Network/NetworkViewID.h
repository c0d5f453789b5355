#pragma once

#include "Platform/NetKit/BitStream.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

// The identity of a network view, the same on every peer. A scene view ID is stored with its
// level, whose prefix tells loaded levels apart; an allocated view ID is handed out at run time
// from the batches the server gives each player. All zero is the unassigned ID, which no
// allocator hands out. Three 32-bit words in this order, as the script value type holds them.
//
// On the wire it takes 16 bits when its numbers are small and 32 bits otherwise. Write refuses
// an ID the encoding cannot hold; Read refuses a truncated form and the reserved 64-bit one.
class NetworkViewID
{
public:
    enum
    {
        kAllocatedType = 0,
        kSceneType = 1,
    };
    // The largest numbers the long forms hold.
    static constexpr uint32_t kMaxSceneID = 16383;
    static constexpr uint32_t kMaxLevelPrefix = 32767;
    static constexpr uint32_t kMaxAllocatedID = 536870911;

    NetworkViewID()
        : m_LevelPrefix(0)
        , m_ID(0)
        , m_Type(kAllocatedType)
    {
    }

    void SetSceneID(uint32_t id);
    void SetAllocatedID(uint32_t id);
    // Whatever the type.
    void ReplaceLevelPrefix(uint32_t prefix) { m_LevelPrefix = prefix; }

    uint32_t GetID() const { return m_ID; }
    uint32_t GetLevelPrefix() const { return m_LevelPrefix; }
    // Any type other than the scene type counts as allocated.
    bool IsSceneID() const { return m_Type == kSceneType; }

    bool operator==(const NetworkViewID& other) const
    {
        return m_LevelPrefix == other.m_LevelPrefix && m_ID == other.m_ID && m_Type == other.m_Type;
    }
    bool operator!=(const NetworkViewID& other) const { return !(*this == other); }

    // An ID outside the encoding's limits is reported and goes out as the unassigned ID, so that
    // the rest of the message stays readable; false then.
    bool Write(NetKit::BitStream& stream) const;
    // False, with the ID unassigned and the read position as it was, when the stream holds no
    // complete short or long form.
    bool Read(NetKit::BitStream& stream);

    // "SceneID: <id> Level Prefix: <prefix>" or "AllocatedID: <id>".
    std::string ToString() const;

    // The level prefix is not stored: a level's views take the prefix of the level they load with.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_Type, "m_Type");
    }
    static const char* GetTypeString() { return "NetworkViewID"; }

private:
    uint32_t m_LevelPrefix;
    uint32_t m_ID;
    uint32_t m_Type;
};

static_assert(sizeof(NetworkViewID) == 12 && std::is_standard_layout_v<NetworkViewID> &&
                  std::is_trivially_copyable_v<NetworkViewID>,
              "NetworkViewID is shared with the script NetworkViewID: three 32-bit words");
