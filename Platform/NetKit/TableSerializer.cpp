/*
 * Turns tables, cells, column names and single-cell updates into a bit stream and back. A table
 * goes out as a 16-bit column count, the columns' names and types, a 32-bit row count, then each
 * row's identifier and cells. Cells carry no type of their own, so both sides take it from the
 * column or the update, and it must be known before a cell is read. The readers return false at
 * the first part that does not fit.
 */
#include "Platform/NetKit/TableSerializer.h"

#include <algorithm>
#include <bit>

namespace NetKit
{
namespace
{
// A column is at least its name's length byte and its type; a row at least its identifier and
// one presence bit per column.
constexpr uint32_t kMinColumnBits = 16;
constexpr uint32_t kMinRowBits = 32;

bool ReadColumnType(BitStream& stream, TableColumnType& type)
{
    uint8_t value = 0;
    // Refusing 3 and above keeps the cast below to declared types; DeserializeCell would otherwise
    // read a cell of an unknown type as text.
    if (!stream.Read(value) || value > kBinaryColumn)
        return false;
    type = static_cast<TableColumnType>(value);
    return true;
}

// A length-prefixed block whose length the unread bytes must hold.
bool ReadBlock(BitStream& stream, std::vector<uint8_t>& bytes)
{
    uint32_t length = 0;
    if (!stream.Read(length) || length > stream.GetNumberOfUnreadBits() / 8)
        return false;
    // Filled apart from the caller's vector and swapped in at the end, so a failed read leaves
    // that vector as it was.
    std::vector<uint8_t> block(length);
    if (length > 0 && !stream.ReadBytes(block.data(), length))
        return false;
    bytes.swap(block);
    return true;
}

void WriteBlock(BitStream& stream, const void* data, size_t length)
{
    stream.Write(static_cast<uint32_t>(length));
    if (length > 0)
        stream.WriteBytes(data, static_cast<uint32_t>(length));
}
} // namespace

void TableCell::SetNumber(double value)
{
    // Clearing first drops a value of another kind, so a cell holds at most the one it was last
    // given.
    Clear();
    present = true;
    number = value;
}

void TableCell::SetText(const std::string& value)
{
    Clear();
    present = true;
    text = value;
}

// The data must not point into this cell's own bytes, which are cleared before the copy.
void TableCell::SetBytes(const uint8_t* data, uint32_t length)
{
    Clear();
    present = true;
    bytes.assign(data, data + length);
}

void TableCell::Clear()
{
    present = false;
    number = 0.0;
    text.clear();
    bytes.clear();
}

void TableSerializer::SerializeColumnName(const std::string& name, BitStream& stream)
{
    // Longer names are cut to the most DeserializeColumnName accepts: a 70-byte name goes out as
    // length 64 and its first 64 bytes.
    const size_t length = std::min<size_t>(name.size(), TableColumn::kMaxNameLength);
    stream.Write(static_cast<uint8_t>(length));
    stream.WriteBytes(name.data(), static_cast<uint32_t>(length));
}

bool TableSerializer::DeserializeColumnName(BitStream& stream, std::string& name)
{
    uint8_t length = 0;
    if (!stream.Read(length) || length > TableColumn::kMaxNameLength ||
        length > stream.GetNumberOfUnreadBits() / 8)
        return false;
    std::string text(length, '\0');
    if (length > 0 && !stream.ReadBytes(text.data(), length))
        return false;
    name.swap(text);
    return true;
}

void TableSerializer::SerializeCell(const TableCell& cell, TableColumnType type, BitStream& stream)
{
    stream.Write(cell.present);
    if (!cell.present)
        return;
    // The type picks the field to send, whatever the cell was set with: a cell given text but
    // written as numeric sends 0.0. Numbers travel as their 64 raw bits, so they come back
    // exactly.
    if (type == kNumericColumn)
        stream.Write(std::bit_cast<uint64_t>(cell.number));
    else if (type == kStringColumn)
        WriteBlock(stream, cell.text.data(), cell.text.size());
    else
        WriteBlock(stream, cell.bytes.data(), cell.bytes.size());
}

// An absent cell counts as success and stays cleared. After a failure the cell may already be
// marked present without its value, so use it only when the result is true.
bool TableSerializer::DeserializeCell(BitStream& stream, TableColumnType type, TableCell& cell)
{
    cell.Clear();
    if (!stream.Read(cell.present))
        return false;
    if (!cell.present)
        return true;
    if (type == kNumericColumn)
    {
        uint64_t bits = 0;
        if (!stream.Read(bits))
            return false;
        cell.number = std::bit_cast<double>(bits);
        return true;
    }
    if (type == kBinaryColumn)
        return ReadBlock(stream, cell.bytes);
    std::vector<uint8_t> text;
    if (!ReadBlock(stream, text))
        return false;
    cell.text.assign(text.begin(), text.end());
    return true;
}

void TableSerializer::SerializeCellUpdate(const TableCellUpdate& update, BitStream& stream)
{
    SerializeColumnName(update.columnName, stream);
    stream.Write(static_cast<uint8_t>(update.columnType));
    SerializeCell(update.cell, update.columnType, stream);
}

bool TableSerializer::DeserializeCellUpdate(BitStream& stream, TableCellUpdate& update)
{
    // The chain follows the order SerializeCellUpdate writes in, which also has the type read in
    // time for the cell that depends on it.
    return DeserializeColumnName(stream, update.columnName) &&
           ReadColumnType(stream, update.columnType) &&
           DeserializeCell(stream, update.columnType, update.cell);
}

void TableSerializer::SerializeTable(const Table& table, BitStream& stream)
{
    stream.Write(static_cast<uint16_t>(table.columns.size()));
    for (const TableColumn& column : table.columns)
    {
        SerializeColumnName(column.name, stream);
        stream.Write(static_cast<uint8_t>(column.type));
    }
    stream.Write(static_cast<uint32_t>(table.rows.size()));
    for (const TableRow& row : table.rows)
    {
        stream.Write(row.rowID);
        // Rows shorter than the column list are padded with absent cells and cells past the last
        // column are left out, because the reader expects exactly one cell per column.
        for (size_t i = 0; i < table.columns.size(); ++i)
            SerializeCell(i < row.cells.size() ? row.cells[i] : TableCell(), table.columns[i].type,
                          stream);
    }
}

bool TableSerializer::DeserializeTable(const uint8_t* bytes, uint32_t length, Table& table)
{
    table = Table();
    BitStream stream(bytes, length, false);
    uint16_t columnCount = 0;
    if (!stream.Read(columnCount) || columnCount > stream.GetNumberOfUnreadBits() / kMinColumnBits)
        return false;
    // Everything is built in a local table, so each early return leaves the caller's table empty
    // rather than half filled.
    Table read;
    read.columns.resize(columnCount);
    for (TableColumn& column : read.columns)
        if (!DeserializeColumnName(stream, column.name) || !ReadColumnType(stream, column.type))
            return false;
    uint32_t rowCount = 0;
    // Bounds the resize by what the stream could hold. With 3 columns a row takes at least 32 + 3
    // = 35 bits, so 80 unread bits admit 2 rows and a count of 3 is refused before any row is
    // allocated.
    if (!stream.Read(rowCount) ||
        rowCount > stream.GetNumberOfUnreadBits() / (kMinRowBits + columnCount))
        return false;
    read.rows.resize(rowCount);
    for (TableRow& row : read.rows)
    {
        if (!stream.Read(row.rowID))
            return false;
        row.cells.resize(columnCount);
        for (uint16_t i = 0; i < columnCount; ++i)
            if (!DeserializeCell(stream, read.columns[i].type, row.cells[i]))
                return false;
    }
    table = std::move(read);
    return true;
}
} // namespace NetKit
