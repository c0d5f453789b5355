/*
 * Keeps named, password-protected tables of rows that hosts publish and clients query, all in
 * memory. Handle sorts packets by their first byte and HandleRequest parses table requests, then
 * passes them to UpdateRow, RemoveRow or Query. A row belongs to the address that added it and
 * goes when that peer disconnects. The tables are shared between the serving thread and callers of
 * RowCount, so they are touched under the mutex; replies to table requests are sent after it is
 * released.
 */
#include "Tools/NetServices/MasterServerService.h"

#include "Tools/NetServices/AddressKey.h"
#include "Tools/NetServices/ServePeer.h"

#include "Platform/NetKit/NetClock.h"
#include "Platform/NetKit/PeerProtocol.h"

#include <algorithm>

namespace
{
using NetKit::SystemAddress;
using NetKit::TableCell;
using NetKit::TableColumn;

const uint16_t kMaxMasterConnections = 256;
// The most rows a table keeps and columns a host may bring: a peer cannot grow the service
// without bound.
const size_t kMaxRowsPerTable = 4096;
// With the four service columns and the GUID, a reply has at most 4 + 32 + 1 = 37 columns.
const size_t kMaxHostColumns = 32;
// The order matters: ReplyTable fills the first four cells by position and turns index 1 into a
// text column.
const char* const kServiceColumns[] = {"Row ID", "System address", "Last update", "Spare"};

// Row IDs and times both pass through a double, which holds whole numbers exactly up to 2^53, so
// no 32-bit ID is rounded.
TableCell Number(double value)
{
    TableCell cell;
    cell.SetNumber(value);
    return cell;
}

TableCell Text(const std::string& value)
{
    TableCell cell;
    cell.SetText(value);
    return cell;
}
} // namespace

MasterServerService::MasterServerService(const Options& options)
    : m_Options(options)
{
}

MasterServerService::~MasterServerService()
{
    Stop();
}

bool MasterServerService::Start()
{
    if (!m_Peer.Startup(kMaxMasterConnections, 1, m_Options.port, 0, "127.0.0.1"))
        return false;
    m_Peer.SetMaximumIncomingConnections(kMaxMasterConnections);
    m_Port = m_Peer.GetInternalID().port;
    m_Quit = false;
    m_Thread = std::thread(&MasterServerService::Serve, this);
    return true;
}

void MasterServerService::Stop()
{
    m_Quit = true;
    if (m_Thread.joinable())
        m_Thread.join();
    m_Peer.Shutdown(100);
}

size_t MasterServerService::RowCount(const std::string& table)
{
    // The lock is needed because the serving thread may be changing the tables meanwhile. A table
    // that does not exist counts 0 rows, and find, unlike operator[], does not create it.
    std::lock_guard lock(m_Mutex);
    auto found = m_Tables.find(table);
    return found != m_Tables.end() ? found->second.rows.size() : 0;
}

void MasterServerService::Serve()
{
    ServePeer(m_Peer, m_Quit, [this](const NetKit::Packet& packet) { Handle(packet); });
}

void MasterServerService::Handle(const NetKit::Packet& packet)
{
    // An empty packet has no first byte to switch on.
    if (packet.length == 0)
        return;
    switch (packet.data[0])
    {
    case NetKit::kMessageNewIncomingConnection:
        if (!m_Options.message.empty())
        {
            NetKit::BitStream stream;
            stream.Write(static_cast<uint8_t>(202));
            // The text is preceded by its length in bytes: "Hello" goes out as 202, the number 5
            // and five bytes. With no message set, a new peer is sent nothing.
            stream.Write(static_cast<int32_t>(m_Options.message.size()));
            stream.WriteBytes(m_Options.message.data(),
                              static_cast<uint32_t>(m_Options.message.size()));
            Reply(stream, packet.systemAddress);
        }
        return;
    case NetKit::kMessageDisconnectionNotice:
    case NetKit::kMessageConnectionLost:
        DropRowsOf(packet.systemAddress);
        return;
    case NetKit::kTableUpdateRow:
    case NetKit::kTableRemoveRow:
    case NetKit::kTableQuery:
        HandleRequest(packet);
        return;
    default:
        ++m_Refused;
    }
}

void MasterServerService::HandleRequest(const NetKit::Packet& packet)
{
    const SystemAddress sender = packet.systemAddress;
    // The insert succeeds only the first time, so a peer's first table request is answered with
    // the redirect and not carried out, while its later ones are served. The set is left alone
    // when redirecting is off.
    if (m_Options.redirect && m_Redirected.insert(AddressKey(sender)).second)
    {
        NetKit::BitStream stream;
        stream.Write(static_cast<uint8_t>(201));
        stream.Write(m_Options.redirectMaster);
        stream.Write(m_Options.redirectFacilitator);
        Reply(stream, sender);
        return;
    }
    NetKit::TableRequest request;
    // A request without a table name is refused even if it parses, so no table is ever stored
    // under an empty name.
    if (!NetKit::ReadTableRequest(packet.data, packet.length, request) || request.table.empty())
    {
        ++m_Refused;
        return;
    }
    ++m_Requests;
    if (request.message == NetKit::kTableUpdateRow)
        UpdateRow(request, packet);
    else if (request.message == NetKit::kTableRemoveRow)
        RemoveRow(request, sender);
    else
        Query(request, sender);
}

void MasterServerService::UpdateRow(const NetKit::TableRequest& request,
                                    const NetKit::Packet& packet)
{
    std::unique_lock lock(m_Mutex);
    // The first update naming a table creates it and sets its password; try_emplace leaves an
    // existing table as it is, and later requests must bring the same password.
    auto [entry, created] = m_Tables.try_emplace(request.table);
    StoredTable& table = entry->second;
    if (created)
        table.password = request.password;
    else if (table.password != request.password)
    {
        lock.unlock();
        ReplyNumber(NetKit::kTableWrongPassword, packet.systemAddress);
        return;
    }
    Row* row = nullptr;
    if (request.hasRowID)
    {
        // The owner is compared as well as the ID, so knowing another host's row ID is not enough
        // to change its row.
        for (Row& existing : table.rows)
            if (existing.rowID == request.rowID && existing.owner == packet.systemAddress)
                row = &existing;
        // Only the owner changes a row, and only one that exists.
        if (row == nullptr)
        {
            ++m_Refused;
            return;
        }
    }
    else
    {
        if (table.rows.size() >= kMaxRowsPerTable)
        {
            ++m_Refused;
            return;
        }
        table.rows.emplace_back();
        // The pointer is taken after the row is appended, since growing the vector may move its
        // rows. No row is added after this point, so it stays valid to the end.
        row = &table.rows.back();
        row->rowID = m_NextRowID++;
        row->owner = packet.systemAddress;
        row->guid = packet.guid.ToString();
    }
    row->lastUpdate = time(nullptr);
    for (const NetKit::TableCellUpdate& update : request.cells)
    {
        // The first cell under a new name fixes that column's type for the whole table: if
        // "Players" arrives as a number, a later text cell of that name is skipped while the rest
        // of its row is stored.
        auto known = std::find_if(table.hostColumns.begin(), table.hostColumns.end(),
                                  [&](const TableColumn& column)
                                  { return column.name == update.columnName; });
        if (known == table.hostColumns.end())
        {
            // Past the limit only the cell with the new column is left out; cells for known
            // columns are still taken.
            if (table.hostColumns.size() >= kMaxHostColumns)
                continue;
            table.hostColumns.push_back({update.columnName, update.columnType});
            // Appending may have moved the columns, so the iterator is set again.
            known = table.hostColumns.end() - 1;
        }
        // A cell of another type than its column's is not taken.
        if (known->type == update.columnType)
            row->cells[update.columnName] = update.cell;
    }
    // What the reply needs is copied while the lock is held, as the row must not be read after it
    // is released.
    const uint32_t rowID = row->rowID;
    const bool added = !request.hasRowID;
    lock.unlock();
    if (!added)
        return;
    // Only a new row is answered, because the host needs its ID to update or remove it later.
    NetKit::BitStream stream;
    stream.Write(static_cast<uint8_t>(200));
    stream.Write(rowID);
    Reply(stream, packet.systemAddress);
}

void MasterServerService::RemoveRow(const NetKit::TableRequest& request, SystemAddress sender)
{
    std::lock_guard lock(m_Mutex);
    auto found = m_Tables.find(request.table);
    // Nothing is sent back for a removal, whether the table is unknown, the password differs or no
    // row matches.
    if (found == m_Tables.end() || found->second.password != request.password)
        return;
    std::vector<Row>& rows = found->second.rows;
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](const Row& row)
                              { return row.rowID == request.rowID && row.owner == sender; }),
               rows.end());
}

NetKit::Table MasterServerService::ReplyTable(const StoredTable& table,
                                              const NetKit::TableRequest& request) const
{
    // Builds the full table first and cuts it down to the requested columns afterwards. The caller
    // must hold the mutex, because the stored rows are read here without locking.
    NetKit::Table reply;
    for (const char* name : kServiceColumns)
        reply.columns.push_back({name, NetKit::kNumericColumn});
    reply.columns[1].type = NetKit::kStringColumn;
    reply.columns.insert(reply.columns.end(), table.hostColumns.begin(), table.hostColumns.end());
    reply.columns.push_back({"GUID", NetKit::kStringColumn});
    for (const Row& row : table.rows)
    {
        // An empty ID list means every row; an ID that matches no row is simply passed over.
        if (!request.rowIDs.empty() && std::find(request.rowIDs.begin(), request.rowIDs.end(),
                                                 row.rowID) == request.rowIDs.end())
            continue;
        NetKit::TableRow out;
        out.rowID = row.rowID;
        out.cells = {Number(row.rowID), Text(row.owner.ToString()),
                     Number(static_cast<double>(row.lastUpdate)), TableCell()};
        for (const TableColumn& column : table.hostColumns)
        {
            // A host need not have set every column, so a gap is filled with an empty cell.
            // Without it the later cells, the GUID included, would slide under the wrong columns.
            auto cell = row.cells.find(column.name);
            out.cells.push_back(cell != row.cells.end() ? cell->second : TableCell());
        }
        out.cells.push_back(Text(row.guid));
        reply.rows.push_back(std::move(out));
    }
    if (request.columns.empty())
        return reply;
    // Only the columns asked for, in the table's order.
    NetKit::Table selected;
    // Asking for "GUID" and "Row ID" gives Row ID first, then GUID. Names the table does not have
    // are ignored.
    for (size_t i = 0; i < reply.columns.size(); ++i)
        if (std::find(request.columns.begin(), request.columns.end(), reply.columns[i].name) !=
            request.columns.end())
            selected.columns.push_back(reply.columns[i]);
    for (const NetKit::TableRow& row : reply.rows)
    {
        NetKit::TableRow out;
        out.rowID = row.rowID;
        // The same test as for the columns picks the cells, which keeps cell i under its own
        // column.
        for (size_t i = 0; i < reply.columns.size(); ++i)
            if (std::find(request.columns.begin(), request.columns.end(), reply.columns[i].name) !=
                request.columns.end())
                out.cells.push_back(row.cells[i]);
        selected.rows.push_back(std::move(out));
    }
    return selected;
}

void MasterServerService::Query(const NetKit::TableRequest& request, SystemAddress sender)
{
    NetKit::BitStream stream;
    {
        // The lock covers only the building of the answer. An unknown table is reported before any
        // password is compared.
        std::lock_guard lock(m_Mutex);
        auto found = m_Tables.find(request.table);
        if (found == m_Tables.end())
            stream.Write(static_cast<uint8_t>(NetKit::kTableUnknownTable));
        else if (found->second.password != request.password)
            stream.Write(static_cast<uint8_t>(NetKit::kTableWrongPassword));
        else
        {
            stream.Write(static_cast<uint8_t>(NetKit::kTableQueryResult));
            NetKit::TableSerializer::SerializeTable(ReplyTable(found->second, request), stream);
        }
    }
    Reply(stream, sender);
}

void MasterServerService::DropRowsOf(SystemAddress owner)
{
    std::lock_guard lock(m_Mutex);
    // Forgetting the address here means that a peer coming back from it is redirected again.
    m_Redirected.erase(AddressKey(owner));
    for (auto& [name, table] : m_Tables)
        table.rows.erase(std::remove_if(table.rows.begin(), table.rows.end(),
                                        [&](const Row& row) { return row.owner == owner; }),
                         table.rows.end());
}

void MasterServerService::Reply(const NetKit::BitStream& stream, SystemAddress target)
{
    m_Peer.Send(&stream, NetKit::kHighPriority, NetKit::kReliableOrdered, 0, target, false);
}

void MasterServerService::ReplyNumber(uint8_t number, SystemAddress target)
{
    NetKit::BitStream stream;
    stream.Write(number);
    Reply(stream, target);
}
