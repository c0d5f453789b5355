/*
 * Tests of the binary form of tables and of the requests that update, query or remove rows. Each
 * round trip builds a value, writes it to a BitStream, takes the bytes and reads them into another
 * object for comparison. The same bytes are then cut short, and tables built by hand claim more
 * columns, rows or data than they hold; the readers must refuse all of these. A refused table must
 * also come back empty, whatever it held before.
 */
#include "Platform/NetKit/TableRequest.h"
#include "Platform/NetKit/TableSerializer.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace NetKit
{
namespace
{
typedef std::vector<uint8_t> Bytes;

Bytes TableSerializerWritten(const BitStream& stream)
{
    return Bytes(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

// Two rows of a numeric, a string and a binary column; the second row lacks its string.
Table SampleTable()
{
    Table table;
    table.columns = {
        {"Players", kNumericColumn}, {"Game name", kStringColumn}, {"IP address", kBinaryColumn}};
    TableRow first;
    first.rowID = 7;
    // One cell for each column, in column order. A cell that is never set stays absent, which is
    // how the second row comes to lack its string.
    first.cells.resize(3);
    first.cells[0].SetNumber(3.5);
    first.cells[1].SetText("Arena");
    // Zero bytes inside the block show that it travels by length and not up to a terminator.
    const uint8_t block[] = {'1', '0', 0, 0, 0xFF};
    first.cells[2].SetBytes(block, sizeof(block));
    TableRow second;
    second.rowID = 9;
    second.cells.resize(3);
    second.cells[0].SetNumber(-1.0);
    // A block of no bytes is still a present cell. The reader has to keep this apart from a cell
    // that is absent.
    second.cells[2].SetBytes(nullptr, 0);
    table.rows = {first, second};
    return table;
}

TEST(TableSerializerTest, ATableReadsBackAsWritten)
{
    BitStream stream;
    TableSerializer::SerializeTable(SampleTable(), stream);
    const Bytes bytes = TableSerializerWritten(stream);
    Table read;
    ASSERT_TRUE(
        TableSerializer::DeserializeTable(bytes.data(), static_cast<uint32_t>(bytes.size()), read));
    // These size checks are ASSERTs because the lines after them index into the vectors.
    ASSERT_EQ(read.columns.size(), 3U);
    EXPECT_EQ(read.columns[1].name, "Game name");
    EXPECT_EQ(read.columns[2].type, kBinaryColumn);
    ASSERT_EQ(read.rows.size(), 2U);
    EXPECT_EQ(read.rows[0].rowID, 7U);
    // 3.5 has an exact binary form, so plain equality is enough.
    EXPECT_EQ(read.rows[0].cells[0].number, 3.5);
    EXPECT_EQ(read.rows[0].cells[1].text, "Arena");
    EXPECT_EQ(read.rows[0].cells[2].bytes, (Bytes{'1', '0', 0, 0, 0xFF}));
    // The two sorts of emptiness in row 9: the string cell is absent, while the binary cell is
    // present with nothing in it.
    EXPECT_FALSE(read.rows[1].cells[1].present);
    EXPECT_TRUE(read.rows[1].cells[2].present);
    EXPECT_TRUE(read.rows[1].cells[2].bytes.empty());
}

TEST(TableSerializerTest, AShortOrInconsistentTableIsRefusedAndLeavesNothing)
{
    BitStream stream;
    TableSerializer::SerializeTable(SampleTable(), stream);
    const Bytes whole = TableSerializerWritten(stream);
    // Every cut short of the last byte fails; the last byte holds only padding bits of the
    // final presence flag when the table ends on a bit boundary, so the cut stops before it.
    for (size_t length = 0; length + 1 < whole.size(); ++length)
    {
        // Filled beforehand, so the check for emptiness shows that the reader clears old contents
        // on failure and not merely that it added none.
        Table read = SampleTable();
        EXPECT_FALSE(
            TableSerializer::DeserializeTable(whole.data(), static_cast<uint32_t>(length), read))
            << length;
        EXPECT_TRUE(read.columns.empty() && read.rows.empty());
    }
    // The layout of these bytes is a two-byte column count, then for each column a name length,
    // the name and a type, then a four-byte row count and the rows. For instance {0, 1, 1, 'a', 3,
    // 0, 0, 0, 0} is one column named "a" of type 3 with no rows. A reader that reserved memory by
    // such counts before checking them against the bytes left could ask for gigabytes.
    const struct
    {
        const char* name;
        Bytes bytes;
    } hostile[] = {
        // 65535 columns in four bytes, 2^32 - 1 rows of no columns, a column name of 65
        // characters, a column type 3, a block that claims 4 GiB.
        {"column count", {0xFF, 0xFF, 0, 0}},
        {"row count", {0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"long name",
         []
         {
             Bytes bytes = {0, 1, 65};
             bytes.insert(bytes.end(), 65, 'a');
             bytes.push_back(0);
             return bytes;
         }()},
        {"type", {0, 1, 1, 'a', 3, 0, 0, 0, 0}},
        {"block length", {0, 1, 1, 'a', 2, 0, 0, 0, 1, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0}},
    };
    for (const auto& c : hostile)
    {
        // Unlike the cuts above, these start from an empty table and test the refusal alone.
        Table read;
        EXPECT_FALSE(TableSerializer::DeserializeTable(c.bytes.data(),
                                                       static_cast<uint32_t>(c.bytes.size()), read))
            << c.name;
    }
}

TEST(TableSerializerTest, RequestsReadBackAsWrittenAndShortOnesAreRefused)
{
    // The three requests fill different fields: cells for the update, columns and row IDs for the
    // query, a single row ID for the removal.
    TableRequest write;
    write.message = kTableUpdateRow;
    write.tag[0] = 2;
    write.table = "Demo type";
    write.mode = 1;
    write.hasRowID = true;
    write.rowID = 12;
    TableCellUpdate cell;
    cell.columnName = "Port";
    cell.columnType = kNumericColumn;
    cell.cell.SetNumber(25000);
    write.cells = {cell};
    TableRequest query;
    query.message = kTableQuery;
    query.table = "Demo type";
    query.password = "pw";
    query.columns = {"Port"};
    query.rowIDs = {12, 13};
    TableRequest remove;
    remove.message = kTableRemoveRow;
    remove.table = "Demo type";
    remove.rowID = 12;
    // Every request is compared on all the fields below, so one that its message does not use must
    // read back as the same default it was written with.
    for (const TableRequest& request : {write, query, remove})
    {
        BitStream stream;
        WriteTableRequest(request, stream);
        const Bytes bytes = TableSerializerWritten(stream);
        TableRequest read;
        ASSERT_TRUE(ReadTableRequest(bytes.data(), static_cast<uint32_t>(bytes.size()), read));
        EXPECT_EQ(read.message, request.message);
        EXPECT_EQ(read.tag[0], request.tag[0]);
        EXPECT_EQ(read.table, request.table);
        EXPECT_EQ(read.password, request.password);
        EXPECT_EQ(read.rowID, request.rowID);
        EXPECT_EQ(read.hasRowID, request.hasRowID);
        // The loop indexes both vectors by the size of one, so the sizes have to agree first.
        ASSERT_EQ(read.cells.size(), request.cells.size());
        for (size_t i = 0; i < read.cells.size(); ++i)
        {
            EXPECT_EQ(read.cells[i].columnName, request.cells[i].columnName);
            EXPECT_EQ(read.cells[i].cell.number, request.cells[i].cell.number);
        }
        EXPECT_EQ(read.columns, request.columns);
        EXPECT_EQ(read.rowIDs, request.rowIDs);
        // Runs after the comparisons because the cuts read into the same object. The longest cut
        // tried is two bytes short of the whole; the loss of the last byte alone is left out.
        for (size_t length = 0; length + 1 < bytes.size(); ++length)
            EXPECT_FALSE(ReadTableRequest(bytes.data(), static_cast<uint32_t>(length), read))
                << static_cast<int>(request.message) << " cut at " << length;
    }
    // Another message number is no request.
    const Bytes other = {74, 2, 0, 0, 0, 0, 0, 0};
    TableRequest read;
    EXPECT_FALSE(ReadTableRequest(other.data(), static_cast<uint32_t>(other.size()), read));
}
} // namespace
} // namespace NetKit
