/*
 * Turns each call into a TableRequest, serializes it and sends it through the attached peer. The
 * public methods differ only in the fields they fill; Request sets the common ones and Send does
 * the rest. A true result tells that the peer took the message, not that the service carried it
 * out.
 */
#include "Platform/NetKit/TableClient.h"

#include <cstring>

namespace NetKit
{
namespace
{
// Null table or password pointers become empty strings, as a std::string cannot be built from
// null. The tag must point to 3 readable bytes.
TableRequest Request(TableMessage message, const uint8_t tag[3], const char* table,
                     const char* password)
{
    TableRequest request;
    request.message = message;
    std::memcpy(request.tag, tag, sizeof(request.tag));
    request.table = table != nullptr ? table : "";
    request.password = password != nullptr ? password : "";
    return request;
}
} // namespace

bool TableClient::Send(const TableRequest& request, SystemAddress address, bool broadcast)
{
    if (m_Peer == nullptr)
        return false;
    // All requests share ordering channel 0, reliable and ordered, so a query sent after a row
    // write to the same address arrives after it.
    BitStream stream;
    WriteTableRequest(request, stream);
    return m_Peer->Send(&stream, kHighPriority, kReliableOrdered, 0, address, broadcast);
}

bool TableClient::UpdateRow(const uint8_t tag[3], const char* table, const char* password,
                            uint8_t mode, bool hasRowID, uint32_t rowID,
                            const TableCellUpdate* cells, uint8_t cellCount, SystemAddress address,
                            bool broadcast)
{
    TableRequest request = Request(kTableUpdateRow, tag, table, password);
    request.mode = mode;
    request.hasRowID = hasRowID;
    // Ignored by the writer unless hasRowID is set.
    request.rowID = rowID;
    // Cells may be null only when the count is 0.
    request.cells.assign(cells, cells + cellCount);
    return Send(request, address, broadcast);
}

bool TableClient::RemoveRow(const uint8_t tag[3], const char* table, const char* password,
                            uint32_t rowID, SystemAddress address, bool broadcast)
{
    TableRequest request = Request(kTableRemoveRow, tag, table, password);
    request.rowID = rowID;
    return Send(request, address, broadcast);
}

bool TableClient::QueryTable(const uint8_t tag[3], const char* table, const char* password,
                             const char* const* columns, uint8_t columnCount,
                             const uint32_t* rowIDs, uint16_t rowIDCount, SystemAddress address,
                             bool broadcast)
{
    TableRequest request = Request(kTableQuery, tag, table, password);
    // Each column pointer is copied into a string, so it must be non-null and terminated.
    request.columns.assign(columns, columns + columnCount);
    request.rowIDs.assign(rowIDs, rowIDs + rowIDCount);
    return Send(request, address, broadcast);
}
} // namespace NetKit
