#pragma once

#include "Platform/NetKit/BitStream.h"

#include <cstdint>
#include <string>
#include <vector>

namespace NetKit
{
// A table of the kit's table service: named, typed columns and rows of cells, each cell present
// or not. Each row carries its identifier, which the service gives it.
enum TableColumnType : uint8_t
{
    kNumericColumn = 0,
    kStringColumn = 1,
    kBinaryColumn = 2,
};

struct TableCell
{
    bool present = false;
    double number = 0.0;
    std::string text;
    std::vector<uint8_t> bytes;

    void SetNumber(double value);
    void SetText(const std::string& value);
    void SetBytes(const uint8_t* data, uint32_t length);
    void Clear();
};

struct TableColumn
{
    static constexpr uint32_t kMaxNameLength = 64;
    std::string name;
    TableColumnType type = kNumericColumn;
};

struct TableRow
{
    uint32_t rowID = 0;
    // One per column, in column order.
    std::vector<TableCell> cells;
};

struct Table
{
    std::vector<TableColumn> columns;
    std::vector<TableRow> rows;
};

// A cell to write into a row: the value with the name and type of its column.
struct TableCellUpdate
{
    TableCell cell;
    TableColumnType columnType = kNumericColumn;
    std::string columnName;
};

// The wire form of tables, cells and column names: every count is read against the bytes that
// remain before anything is made of it, so a short or hostile table is only ever refused.
class TableSerializer
{
public:
    static void SerializeTable(const Table& table, BitStream& stream);
    // False, with the table emptied, when the bytes are not one whole table.
    static bool DeserializeTable(const uint8_t* bytes, uint32_t length, Table& table);

    static void SerializeColumnName(const std::string& name, BitStream& stream);
    static bool DeserializeColumnName(BitStream& stream, std::string& name);
    // A cell's presence and its value of the column's type.
    static void SerializeCell(const TableCell& cell, TableColumnType type, BitStream& stream);
    static bool DeserializeCell(BitStream& stream, TableColumnType type, TableCell& cell);
    static void SerializeCellUpdate(const TableCellUpdate& update, BitStream& stream);
    static bool DeserializeCellUpdate(BitStream& stream, TableCellUpdate& update);
};
} // namespace NetKit
