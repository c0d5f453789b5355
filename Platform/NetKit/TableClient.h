#pragma once

#include "Platform/NetKit/Peer.h"
#include "Platform/NetKit/TableRequest.h"

#include <cstdint>

namespace NetKit
{
// The kit's client of a table service, attached to the peer it sends through: writes and
// removes rows and queries tables of the service at an address. The replies (78, 79, 80 and
// the service's own) reach the peer's owner as packets. Every call answers false when the
// client is not attached or the peer refuses the message.
class TableClient : public Plugin
{
public:
    void OnAttach(Peer& peer) override { m_Peer = &peer; }
    void OnDetach(Peer&) override { m_Peer = nullptr; }
    bool IsAttached() const { return m_Peer != nullptr; }

    bool UpdateRow(const uint8_t tag[3], const char* table, const char* password, uint8_t mode,
                   bool hasRowID, uint32_t rowID, const TableCellUpdate* cells, uint8_t cellCount,
                   SystemAddress address, bool broadcast);
    bool RemoveRow(const uint8_t tag[3], const char* table, const char* password, uint32_t rowID,
                   SystemAddress address, bool broadcast);
    // No columns or no row IDs ask for all of them.
    bool QueryTable(const uint8_t tag[3], const char* table, const char* password,
                    const char* const* columns, uint8_t columnCount, const uint32_t* rowIDs,
                    uint16_t rowIDCount, SystemAddress address, bool broadcast);

private:
    bool Send(const TableRequest& request, SystemAddress address, bool broadcast);

    Peer* m_Peer = nullptr;
};
} // namespace NetKit
