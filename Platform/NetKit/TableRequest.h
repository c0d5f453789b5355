#pragma once

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/TableSerializer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace NetKit
{
// The messages of the kit's table service: requests to write a row, remove one or query a
// table, each opening with its number and the caller's 3-byte tag, and the replies.
enum TableMessage : uint8_t
{
    kTableUpdateRow = 75,
    kTableRemoveRow = 76,
    kTableQuery = 77,
    kTableQueryResult = 78,
    kTableUnknownTable = 79,
    kTableWrongPassword = 80,
};

struct TableRequest
{
    static constexpr uint32_t kMaxNameChars = 256;
    static constexpr uint32_t kMaxCells = 64;

    TableMessage message = kTableQuery;
    uint8_t tag[3] = {0, 0, 0};
    std::string table;
    std::string password;
    // A row write: its mode and, when hasRowID, the row it changes; else a new row.
    uint8_t mode = 0;
    bool hasRowID = false;
    uint32_t rowID = 0;
    std::vector<TableCellUpdate> cells;
    // A query: the columns and rows wanted, every one when empty.
    std::vector<std::string> columns;
    std::vector<uint32_t> rowIDs;
};

void WriteTableRequest(const TableRequest& request, BitStream& stream);
// False when the bytes are not one whole request; every count is checked against what remains.
bool ReadTableRequest(const uint8_t* bytes, uint32_t length, TableRequest& request);
} // namespace NetKit
