/*
 * Defines the wire layout of table requests, with the writer and the reader as mirror images:
 * number, tag, table name and password, then a part that depends on the message. A change to the
 * order or width of a field on one side has to be made on the other as well.
 */
#include "Platform/NetKit/TableRequest.h"

#include "Platform/NetKit/StringCompressor.h"

namespace NetKit
{
void WriteTableRequest(const TableRequest& request, BitStream& stream)
{
    stream.Write(static_cast<uint8_t>(request.message));
    stream.WriteBytes(request.tag, sizeof(request.tag));
    EncodeString(request.table, TableRequest::kMaxNameChars, stream);
    EncodeString(request.password, TableRequest::kMaxNameChars, stream);
    if (request.message == kTableUpdateRow)
    {
        stream.Write(request.mode);
        stream.Write(request.hasRowID);
        // The row ID is present only when the flag before it says so, and the reader skips it by
        // the same test.
        if (request.hasRowID)
            stream.Write(request.rowID);
        // Cell and column counts take one byte and row counts two, the widths of TableClient's
        // parameters, so these casts lose nothing for requests built there.
        stream.Write(static_cast<uint8_t>(request.cells.size()));
        for (const TableCellUpdate& cell : request.cells)
            TableSerializer::SerializeCellUpdate(cell, stream);
    }
    else if (request.message == kTableRemoveRow)
        stream.Write(request.rowID);
    else
    {
        stream.Write(static_cast<uint8_t>(request.columns.size()));
        for (const std::string& column : request.columns)
            TableSerializer::SerializeColumnName(column, stream);
        stream.Write(static_cast<uint16_t>(request.rowIDs.size()));
        for (uint32_t rowID : request.rowIDs)
            stream.Write(rowID);
    }
}

namespace
{
bool ReadRowWrite(BitStream& stream, TableRequest& request)
{
    // The order of the tests is the order of the fields, and the count is held to kMaxCells before
    // the cells are allocated.
    uint8_t count = 0;
    if (!stream.Read(request.mode) || !stream.Read(request.hasRowID) ||
        (request.hasRowID && !stream.Read(request.rowID)) || !stream.Read(count) ||
        count > TableRequest::kMaxCells)
        return false;
    request.cells.resize(count);
    for (TableCellUpdate& cell : request.cells)
        if (!TableSerializer::DeserializeCellUpdate(stream, cell))
            return false;
    return true;
}

bool ReadQuery(BitStream& stream, TableRequest& request)
{
    uint8_t columnCount = 0;
    if (!stream.Read(columnCount))
        return false;
    request.columns.resize(columnCount);
    for (std::string& column : request.columns)
        if (!TableSerializer::DeserializeColumnName(stream, column))
            return false;
    uint16_t rowCount = 0;
    // Each row ID takes 32 bits, so 80 unread bits allow 2 rows and a count of 3 is refused before
    // the resize.
    if (!stream.Read(rowCount) || rowCount > stream.GetNumberOfUnreadBits() / 32)
        return false;
    request.rowIDs.resize(rowCount);
    for (uint32_t& rowID : request.rowIDs)
        if (!stream.Read(rowID))
            return false;
    return true;
}
} // namespace

bool ReadTableRequest(const uint8_t* bytes, uint32_t length, TableRequest& request)
{
    // Clears what an earlier use left, so fields the message does not carry hold their defaults.
    // After a false answer the request may be partly filled.
    request = TableRequest();
    BitStream stream(bytes, length, false);
    uint8_t message = 0;
    // The range test relies on the three request numbers being consecutive, 75 to 77; replies such
    // as 78 are refused. It comes before the cast, so the enum holds only a known request.
    if (!stream.Read(message) || message < kTableUpdateRow || message > kTableQuery ||
        !stream.ReadBytes(request.tag, sizeof(request.tag)) ||
        !DecodeString(&request.table, TableRequest::kMaxNameChars, stream) ||
        !DecodeString(&request.password, TableRequest::kMaxNameChars, stream))
        return false;
    request.message = static_cast<TableMessage>(message);
    if (request.message == kTableUpdateRow)
        return ReadRowWrite(stream, request);
    if (request.message == kTableRemoveRow)
        return stream.Read(request.rowID);
    return ReadQuery(stream, request);
}
} // namespace NetKit
