#pragma once

#include "Platform/NetKit/Peer.h"
#include "Platform/NetKit/SystemAddress.h"
#include "Platform/NetKit/TableRequest.h"
#include "Platform/NetKit/TableSerializer.h"

#include <atomic>
#include <cstdint>
#include <ctime>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

// A master server on 127.0.0.1 for tests, the demo and LAN play: a table service of the kit
// where a game type is a table and each hosted game a row. A row write without a row ID adds a
// row owned by its sender and answers 200 with its ID; one with an ID changes the sender's own
// row; a row goes when its owner's connection closes. Query replies list the rows with the
// service's four columns (row ID, the owner's address, the time of its last update, a spare one),
// the host's columns in the order they first came, and the owner's GUID as text. Every request is
// checked where it enters. Its own thread serves the peer.
class MasterServerService
{
public:
    struct Options
    {
        uint16_t port = 0;
        // Answers each peer's first request with 201 naming these two instead.
        bool redirect = false;
        NetKit::SystemAddress redirectMaster;
        NetKit::SystemAddress redirectFacilitator;
        // Sent as 202 to each new connection when not empty.
        std::string message;
    };

    explicit MasterServerService(const Options& options);
    ~MasterServerService();
    MasterServerService(const MasterServerService&) = delete;
    MasterServerService& operator=(const MasterServerService&) = delete;

    // Binds 127.0.0.1 and starts serving; false when the port cannot be bound.
    bool Start();
    void Stop();
    uint16_t Port() const { return m_Port; }

    // What the service holds, for the tests.
    size_t RowCount(const std::string& table);
    int RefusedRequests() const { return m_Refused; }
    // Requests read whole, refused ones not counted.
    int Requests() const { return m_Requests; }

private:
    struct Row
    {
        uint32_t rowID = 0;
        NetKit::SystemAddress owner;
        time_t lastUpdate = 0;
        std::map<std::string, NetKit::TableCell> cells;
        std::string guid;
    };
    struct StoredTable
    {
        std::string password;
        std::vector<NetKit::TableColumn> hostColumns;
        std::vector<Row> rows;
    };

    void Serve();
    void Handle(const NetKit::Packet& packet);
    void HandleRequest(const NetKit::Packet& packet);
    void UpdateRow(const NetKit::TableRequest& request, const NetKit::Packet& packet);
    void RemoveRow(const NetKit::TableRequest& request, NetKit::SystemAddress sender);
    void Query(const NetKit::TableRequest& request, NetKit::SystemAddress sender);
    void DropRowsOf(NetKit::SystemAddress owner);
    void Reply(const NetKit::BitStream& stream, NetKit::SystemAddress target);
    void ReplyNumber(uint8_t number, NetKit::SystemAddress target);
    NetKit::Table ReplyTable(const StoredTable& table, const NetKit::TableRequest& request) const;

    Options m_Options;
    NetKit::Peer m_Peer;
    uint16_t m_Port = 0;
    std::thread m_Thread;
    std::atomic<bool> m_Quit{false};
    std::atomic<int> m_Refused{0};
    std::atomic<int> m_Requests{0};
    std::mutex m_Mutex;
    std::map<std::string, StoredTable> m_Tables;
    std::set<std::pair<uint32_t, uint16_t>> m_Redirected;
    uint32_t m_NextRowID = 1;
};
