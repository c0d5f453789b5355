/*
 * Turns hand-built tables, requests and short byte lists into seed files, each a kind byte
 * followed by a body. Tables and requests pass through the NetKit serializers, so their bytes
 * follow the format of the code being fuzzed, while the small messages are spelled out byte by
 * byte. The kind says whether the body is a bare table, a whole packet or a request, and it has to
 * match how the body was made.
 */
#include "Platform/NetKit/TableRequest.h"
#include "Platform/NetKit/TableSerializer.h"
#include "Tools/Fuzz/MasterServerPacketFuzzInput.h"

#include <fstream>
#include <string>
#include <vector>

// Writes the seed corpus of the master server packet fuzzer into the folder given as the
// argument: a host list of two rows as table and as reply, a row write, a query and a removal,
// and the master server's own messages.
namespace
{
typedef std::vector<uint8_t> Bytes;

// The kind byte is part of the file but not of the message, so a body of one byte gives a file of
// two. Binary mode keeps body bytes that equal a line break from being translated on platforms
// that do so.
void Write(const std::string& folder, const std::string& name, uint8_t kind, const Bytes& body)
{
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out.put(static_cast<char>(kind));
    out.write(reinterpret_cast<const char*>(body.data()),
              static_cast<std::streamsize>(body.size()));
}

// Copies the used bytes out, so the result stays valid after the stream is gone.
Bytes BytesOf(const NetKit::BitStream& stream)
{
    return Bytes(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

// A host list as the master server sends it: its four columns, the host's eight, the GUID.
NetKit::Table HostList()
{
    // Names, types and cells are matched by index alone: a column added or moved has to change in
    // both arrays, in the two counts of 13 and in the cell numbers below.
    NetKit::Table table;
    const char* const names[] = {"Row ID",
                                 "System address",
                                 "Last update",
                                 "Spare",
                                 "NAT",
                                 "Game name",
                                 "Connected players",
                                 "Player limit",
                                 "Password protected",
                                 "IP address",
                                 "Port",
                                 "Comment",
                                 "GUID"};
    const NetKit::TableColumnType types[] = {
        NetKit::kNumericColumn, NetKit::kStringColumn,  NetKit::kNumericColumn,
        NetKit::kNumericColumn, NetKit::kNumericColumn, NetKit::kStringColumn,
        NetKit::kNumericColumn, NetKit::kNumericColumn, NetKit::kNumericColumn,
        NetKit::kBinaryColumn,  NetKit::kNumericColumn, NetKit::kStringColumn,
        NetKit::kStringColumn};
    for (int i = 0; i < 13; ++i)
        table.columns.push_back({names[i], types[i]});
    for (uint32_t id : {1U, 2U})
    {
        NetKit::TableRow row;
        row.rowID = id;
        // Cells 2, 3, 4 and 8 are not set below and keep the state they are constructed with.
        row.cells.resize(13);
        row.cells[0].SetNumber(id);
        row.cells[1].SetText("127.0.0.1:25000");
        row.cells[5].SetText("Arena");
        row.cells[6].SetNumber(2);
        row.cells[7].SetNumber(8);
        const uint8_t block[32] = {'1', '0', '.', '0', '.', '0', '.', '5'};
        // The two rows give the binary cell different lengths: row 1 stores all 32 bytes, row 2
        // the first 17, which are the eight characters of the address and nine zeros.
        row.cells[9].SetBytes(block, id == 1 ? 32 : 17);
        row.cells[10].SetNumber(25000);
        row.cells[11].SetText("comment");
        row.cells[12].SetText("1234567");
        table.rows.push_back(row);
    }
    return table;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const std::string folder = argv[1];
    NetKit::BitStream table;
    NetKit::TableSerializer::SerializeTable(HostList(), table);
    Write(folder, "table", kFuzzTable, BytesOf(table));
    // The same table again, now behind its message number, which makes it a packet; the file is
    // one byte longer than the bare table's.
    Bytes reply = {NetKit::kTableQueryResult};
    const Bytes tableBytes = BytesOf(table);
    reply.insert(reply.end(), tableBytes.begin(), tableBytes.end());
    Write(folder, "host-list", kFuzzPacket, reply);

    NetKit::TableRequest update;
    update.message = NetKit::kTableUpdateRow;
    update.tag[0] = 2;
    update.table = "Demo type";
    update.mode = 1;
    NetKit::TableCellUpdate cell;
    cell.columnName = "Game name";
    cell.columnType = NetKit::kStringColumn;
    cell.cell.SetText("Arena");
    // Both cells start as copies, then the second is turned into a number, so the update carries
    // one text and one numeric cell.
    update.cells = {cell, cell};
    update.cells[1].columnName = "Port";
    update.cells[1].columnType = NetKit::kNumericColumn;
    update.cells[1].cell.SetNumber(25000);
    // Query and removal are both copied from the update and keep its tag, table, mode and cells.
    // The removal does not take the query's columns and row IDs.
    NetKit::TableRequest query = update;
    query.message = NetKit::kTableQuery;
    query.columns = {"Port"};
    query.rowIDs = {1, 2};
    NetKit::TableRequest remove = update;
    remove.message = NetKit::kTableRemoveRow;
    remove.rowID = 1;
    const NetKit::TableRequest* requests[] = {&update, &query, &remove};
    const char* const requestNames[] = {"update", "query", "remove"};
    for (int i = 0; i < 3; ++i)
    {
        // A new stream for each request keeps the bytes of the previous one out of its file.
        NetKit::BitStream stream;
        NetKit::WriteTableRequest(*requests[i], stream);
        Write(folder, std::string("request-") + requestNames[i], kFuzzRequest, BytesOf(stream));
    }

    Write(folder, "identifier", kFuzzPacket, {200, 0, 0, 0, 7});
    Write(folder, "redirect", kFuzzPacket,
          {201, 0x80, 0xFF, 0xFF, 0xFE, 0x5B, 0xAA, 0x80, 0xFF, 0xFF, 0xFE, 0xC3, 0x55});
    // The four bytes after 202 hold the text's length, highest byte first: 0, 0, 0, 5 for the five
    // letters of the greeting.
    Write(folder, "message", kFuzzPacket, {202, 0, 0, 0, 5, 'h', 'e', 'l', 'l', 'o'});
    // Packets of a single byte, with nothing after the message number. The number is promoted to
    // an integer for the name, which gives "connection-14" and not a raw character.
    for (uint8_t number : {14, 15, 16, 19, 20, 22, 79, 80})
        Write(folder, "connection-" + std::to_string(number), kFuzzPacket, {number});
    return 0;
}
