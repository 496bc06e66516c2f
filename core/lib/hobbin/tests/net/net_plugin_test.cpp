// The net plug-in through the network service: two or more copies of net.so (each a separate
// instance) on 127.0.0.1 with port 0, every wait bounded in updates.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "dov_reader.h"
#include "hobbin_fixture.h"
#include "module/dynamic_library.h"
#include "network/api_network.h"

using namespace Ivra;
using namespace Ivra::test;

namespace {

using T = cNetworkTable;
using tIds = std::vector<std::uint32_t>;
// Runs real copies of net.so against each other over loopback sockets, each copy wrapped in a
// cNetPeer that calls the plug-in through its service's table. Servers and clients live in one
// thread, and data moves as pump updates every peer in turn. A test therefore states a condition
// and lets pump run until it holds, instead of sleeping. host and join build the usual pair, and
// receive gathers a stream that may come in pieces. This limit is in rounds of updates, not in
// time: a condition that doesn't hold after 2000 rounds counts as failed.
constexpr int most_updates = 2000;

// One copy of net.so in a folder of its own, behind a network service of its own.
class cNetPeer {
public:
    // The order matters: the connector fills the service's table, and initialize then calls
    // through it. The library is copied first because the system's loader hands back the library
    // already loaded when the same file is opened again, and two peers would then share one set of
    // globals.
    cNetPeer(cModuleHobbin& hobbin, const std::filesystem::path& folder, const std::string& settings)
        : _api(std::make_unique<cApiNetwork>(hobbin)) {
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(std::string(HOBBIN_RUN_PLUGIN_DIR) + "/net.so", folder / "net.so");
        _library = chDynamicLibrary::open(folder.string(), "net.so");
        _library->call<void(void**)>("connect_network_interface", _api->get_plugin_table());
        EXPECT_TRUE(_api->initialize(dov_parse_string(settings)));
    }
    // Runs before the members are destroyed. _library is declared after _api and so is released
    // first, which means that shutdown has to be called here, while its code is still loaded.
    ~cNetPeer() { stop(); }
    // The table's shutdown; the library stays loaded.
    void stop() {
        // The flag keeps the destructor from shutting down a second time after a test has called
        // stop itself.
        if (_running) _api->shutdown();
        _running = false;
    }

    // N is the index of an entry in cNetworkTable. Going through the table reaches the plug-in
    // directly, and it still works after stop, since the library stays loaded.
    template <int N, class... A>
    auto call(A&&... arguments) {
        return call_entry<T, N>(_api->get_plugin_table(), std::forward<A>(arguments)...);
    }
    void update() {
        // A stopped peer stays in the fixture's list, so pump keeps calling this for it.
        if (!_running) return;
        _api->update(1.0f / 60);
        // Checked at every update, so a failing frame shows up in whichever test causes it.
        EXPECT_FALSE(_api->has_update_failed());
    }
    cApiNetwork& api() { return *_api; }

    tIds sockets() {
        tIds ids;
        call<T::server_list_sockets>(&ids);
        return ids;
    }
    // Returns the number of bytes taken, which the tests expect to be the whole size or 0.
    std::int32_t send(std::uint32_t id, const std::string& bytes) {
        return call<T::server_send>(id, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                    static_cast<std::int32_t>(bytes.size()));
    }
    std::int32_t send(const std::string& bytes) {
        return call<T::client_send>(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                    static_cast<std::int32_t>(bytes.size()));
    }
    // Returns an empty string when nothing waits, so it can be called every round and its results
    // appended.
    std::string read(std::uint32_t id) {
        std::ostringstream out;
        call<T::server_read>(id, static_cast<std::ostream*>(&out));
        return out.str();
    }
    std::string read() {
        std::ostringstream out;
        call<T::client_read>(static_cast<std::ostream*>(&out));
        return out.str();
    }

private:
    std::unique_ptr<cApiNetwork> _api;
    std::unique_ptr<chDynamicLibrary> _library;
    bool _running = true;
};

// Bytes that show where a piece went missing or moved.
std::string pattern(std::size_t size, int seed) {
    std::string bytes(size, '\0');
    // i * 7 alone would repeat every 256 bytes; i / 251 shifts the pattern so that neighbouring
    // blocks differ. With seed 1, byte 0 is 1, while byte 256 is 1792 + 1 + 1 = 1794, which the
    // mask turns into 2.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251 + seed) & 0xff);
    return bytes;
}

class NetPluginTest : public cHobbinTest {
protected:
    void TearDown() override {
        // The peers' services were built with the module, so they go before the base class takes
        // the rest down.
        _peers.clear();
        cHobbinTest::TearDown();
    }
    cNetPeer& peer(const std::string& settings = "") {
        // _made isn't reset when a test clears _peers. A folder name used twice would make
        // copy_file throw, because net.so would already be there.
        const std::filesystem::path folder = _folder / ("peer" + std::to_string(_made++));
        // Held by pointer, so the references handed out stay valid when the vector grows.
        _peers.push_back(std::make_unique<cNetPeer>(_hobbin, folder, settings));
        return *_peers.back();
    }
    // Updates every peer until done holds; false when it did not within most_updates.
    bool pump(const std::function<bool()>& done) {
        for (int i = 0; i < most_updates; ++i) {
            for (const auto& each : _peers) each->update();
            // Called once per round, after the updates, so done may itself read or send and
            // collect results.
            if (done()) return true;
        }
        return false;
    }
    // A server hosting on a free port.
    cNetPeer& host(const std::string& settings = "") {
        // Port 0 lets the system choose a free port, so tests running side by side don't collide;
        // server_port then gives the real one.
        cNetPeer& server = peer("netport 0\n" + settings);
        EXPECT_EQ(server.call<T::server_start_hosting>(), 0);
        EXPECT_TRUE(server.call<T::server_is_hosting>());
        EXPECT_NE(server.call<T::server_port>(), 0);
        return server;
    }
    // A client connected to the server, and listed by it.
    cNetPeer& join(cNetPeer& server, const std::string& settings = "") {
        cNetPeer& client = peer(settings);
        // Counting first makes this work for a server that already has clients.
        const std::size_t before = server.sockets().size();
        EXPECT_EQ(client.call<T::client_connect>("127.0.0.1", server.call<T::server_port>()), 0);
        // The client counts as connected as soon as the connect returns, but the server lists it
        // only after it has been updated, hence the wait.
        EXPECT_TRUE(client.call<T::client_is_connected>());
        EXPECT_TRUE(pump([&] { return server.sockets().size() > before; }));
        return client;
    }
    // Reads into received until it holds size bytes.
    bool receive(const std::function<std::string()>& read, std::string& received, std::size_t size) {
        // Appends, so received may already hold bytes from an earlier read. It may also end up
        // longer than size, which is why callers compare the content afterwards.
        return pump([&] {
            received += read();
            return received.size() >= size;
        });
    }

    cModuleHobbin& _hobbin = _application->add_module<cModuleHobbin>();
    std::vector<std::unique_ptr<cNetPeer>> _peers;
    int _made = 0;
};

TEST_F(NetPluginTest, AClientIsListedAndBytesGoBothWays) {
    cNetPeer& server = host();
    cNetPeer& client = join(server);
    EXPECT_EQ(server.sockets(), tIds{1});
    EXPECT_FALSE(server.call<T::server_has_data>(1));
    EXPECT_FALSE(client.call<T::client_has_data>());

    // The zero byte shows that length, not a terminator, decides what is sent.
    EXPECT_EQ(client.send(std::string("up\0", 3)), 3);
    EXPECT_EQ(client.send("stream"), 6);
    ASSERT_TRUE(pump([&] { return server.call<T::server_has_data>(1); }));
    std::string received = server.read(1);
    // Two sends needn't arrive together: the first read may hold just 3 of the 3 + 6 bytes, and
    // the loop collects the rest.
    ASSERT_TRUE(receive([&] { return server.read(1); }, received, 9));
    EXPECT_EQ(received, std::string("up\0stream", 9));
    EXPECT_FALSE(server.call<T::server_has_data>(1));

    EXPECT_EQ(server.send(1, "down"), 4);
    ASSERT_TRUE(pump([&] { return client.call<T::client_has_data>(); }));
    EXPECT_EQ(client.read(), "down");
}

TEST_F(NetPluginTest, AMebibyteEachWayArrivesIntact) {
    cNetPeer& server = host();
    cNetPeer& client = join(server);
    // Different seeds, so bytes delivered in the wrong direction would not compare equal.
    const std::string up = pattern(1 << 20, 1), down = pattern(1 << 20, 2);
    EXPECT_EQ(client.send(up), 1 << 20);
    EXPECT_EQ(server.send(1, down), 1 << 20);
    std::string at_server, at_client;
    // Both ends are read in every round, so that neither direction stalls on a full inbox while
    // the other is being emptied.
    ASSERT_TRUE(pump([&] {
        at_server += server.read(1);
        at_client += client.read();
        return at_server.size() >= up.size() && at_client.size() >= down.size();
    }));
    // Compared inside EXPECT_TRUE so that a failure prints the size rather than a mebibyte of
    // bytes.
    EXPECT_TRUE(at_server == up) << at_server.size();
    EXPECT_TRUE(at_client == down) << at_client.size();
}

TEST_F(NetPluginTest, BytesSentBeforeACloseArriveBeforeIt) {
    enum class eClose { close_socket, stop_hosting, disconnect, shutdown };
    struct cCase {
        eClose close;
        const char* name;
    };
    const std::string bytes = pattern(64 * 1024, 3);
    for (const cCase& test : {cCase{eClose::close_socket, "server closes the socket (8)"},
                              cCase{eClose::stop_hosting, "server stops hosting (6)"},
                              cCase{eClose::disconnect, "client disconnects (17)"},
                              cCase{eClose::shutdown, "client's service shuts down (2)"}}) {
        SCOPED_TRACE(test.name);
        // Drops the previous case's pair, so that pump updates just the two peers of this one.
        _peers.clear();
        cNetPeer& server = host();
        cNetPeer& client = join(server);
        const std::uint32_t id = server.sockets().at(0);
        std::string received;
        if (test.close == eClose::close_socket || test.close == eClose::stop_hosting) {
            ASSERT_EQ(server.send(id, bytes), static_cast<std::int32_t>(bytes.size()));
            if (test.close == eClose::close_socket) server.call<T::server_close_socket>(id);
            else server.call<T::server_stop_hosting>();
            // Gone from the list at once, taking no more sends.
            EXPECT_EQ(server.sockets(), tIds{});
            EXPECT_EQ(server.send(id, "late"), 0);
            // The bytes are read before the connection's end is awaited, because the end must not
            // overtake them.
            ASSERT_TRUE(receive([&] { return client.read(); }, received, bytes.size()));
            EXPECT_TRUE(pump([&] { return !client.call<T::client_is_connected>(); }));
        } else {
            ASSERT_EQ(client.send(bytes), static_cast<std::int32_t>(bytes.size()));
            if (test.close == eClose::disconnect) client.call<T::client_disconnect>();
            else client.stop();
            EXPECT_FALSE(client.call<T::client_is_connected>());
            EXPECT_EQ(client.send("late"), 0);
            // The closed peer stays listed, however long, until its last bytes are read.
            ASSERT_TRUE(pump([&] { return server.call<T::server_has_data>(id); }));
            // Fifty updates without a read would be enough to drop the socket if the close alone
            // decided it.
            for (int i = 0; i < 50; ++i) server.update();
            EXPECT_EQ(server.sockets(), tIds{id});
            ASSERT_TRUE(receive([&] { return server.read(id); }, received, bytes.size()));
            // Reading the last bytes is what lets the entry go.
            EXPECT_TRUE(pump([&] { return server.sockets().empty(); }));
            EXPECT_EQ(server.send(id, "late"), 0);
        }
        EXPECT_TRUE(received == bytes) << received.size();
    }
}

TEST_F(NetPluginTest, SocketIdsAreNeverReused) {
    cNetPeer& server = host();
    // One client connects four times, so a new id can't be put down to a new peer.
    cNetPeer& client = peer();
    const std::uint16_t port = server.call<T::server_port>();
    for (std::uint32_t expected = 1; expected <= 4; ++expected) {
        ASSERT_EQ(client.call<T::client_connect>("127.0.0.1", port), 0);
        ASSERT_TRUE(pump([&] { return !server.sockets().empty(); }));
        EXPECT_EQ(server.sockets(), tIds{expected});
        // Closed from either side in turn.
        if (expected % 2 == 0) {
            // Sockets 2 and 4 are closed by the server, 1 and 3 by the client. Either way the list
            // is empty before the next round, which the wait for a non-empty list relies on.
            server.call<T::server_close_socket>(expected);
            EXPECT_TRUE(pump([&] { return !client.call<T::client_is_connected>(); }));
        } else {
            client.call<T::client_disconnect>();
            EXPECT_TRUE(pump([&] { return server.sockets().empty(); }));
        }
    }
}

TEST_F(NetPluginTest, SendsThatTakeNothing) {
    cNetPeer& server = host("netqueuebytes 1000\n");
    cNetPeer& client = join(server);
    const std::uint8_t byte = 1;
    EXPECT_EQ(server.send(99, "x"), 0) << "unknown socket";
    // A size of zero, a negative size and a null buffer each take nothing, even on a connected
    // socket.
    EXPECT_EQ(server.call<T::server_send>(1u, &byte, 0), 0);
    EXPECT_EQ(server.call<T::server_send>(1u, &byte, -1), 0);
    EXPECT_EQ(server.call<T::server_send>(1u, nullptr, 1), 0);
    EXPECT_EQ(client.call<T::client_send>(nullptr, 1), 0);
    // The whole buffer or nothing: a frame is never torn. Sends go out at once, so the
    // queue's limit is what one send may be while nothing waits.
    EXPECT_EQ(server.send(1, std::string(1001, 'x')), 0);
    // 1001 bytes exceed the limit of 1000 and are refused whole. 1000 fit exactly, and 600 more
    // are taken right after because the first send is no longer waiting in the queue.
    EXPECT_EQ(server.send(1, std::string(1000, 'x')), 1000);
    EXPECT_EQ(server.send(1, std::string(600, 'x')), 600);
    std::string arrived;
    // 1600 is the sum of the two sends that were taken.
    EXPECT_TRUE(receive([&] { return client.read(); }, arrived, 1600));
    // A client not connected sends nothing.
    client.call<T::client_disconnect>();
    EXPECT_EQ(client.send("x"), 0);
    EXPECT_FALSE(client.call<T::client_has_data>());
}

TEST_F(NetPluginTest, APeerThatStopsReadingGetsSendsOfZeroAndMemoryStaysBounded) {
    constexpr int limit = 64 * 1024;
    cNetPeer& server = host("netqueuebytes " + std::to_string(limit) + "\n");
    cNetPeer& client = join(server, "netqueuebytes " + std::to_string(limit) + "\n");
    const std::string chunk = pattern(4096, 4);
    // What the two queues and the system's socket buffers hold, at the most.
    std::int64_t taken = 0;
    // The server is updated but not read, so its inbox fills, then the system's buffers, then the
    // client's queue. With one chunk a round, pump offers at most 2000 * 4096 = 8,192,000 bytes,
    // so the refusal has to come before that. taken > 0 keeps a refusal of the very first send
    // from passing.
    ASSERT_TRUE(pump([&] {
        const std::int32_t sent = client.send(chunk);
        taken += sent;
        return sent == 0 && taken > 0;
    }));
    EXPECT_LT(taken, std::int64_t{32} << 20);
    for (int i = 0; i < 100; ++i) {
        server.update();
        client.update();
    }
    // More updates don't make room while nobody reads.
    EXPECT_EQ(client.send(chunk), 0);
    // The server's inbox stopped at its limit; a read hands all of it over, in order.
    const std::string first = server.read(1);
    EXPECT_GT(first.size(), 0u);
    EXPECT_LE(first.size(), static_cast<std::size_t>(limit));
    // A send takes a whole chunk or none, so the stream must be the chunk repeated without gaps,
    // and any prefix of it can be rebuilt this way.
    std::string stream;
    while (stream.size() < first.size()) stream += chunk;
    EXPECT_TRUE(first == stream.substr(0, first.size()));
    // Draining lets everything through.
    std::string rest;
    // Refused sends added 0 to taken, so this difference is exactly what is still on its way.
    EXPECT_TRUE(receive([&] { return server.read(1); }, rest, static_cast<std::size_t>(taken) - first.size()));
    EXPECT_GT(client.send(chunk), 0);
}

TEST_F(NetPluginTest, ConnectCodes) {
    cNetPeer& server = host();
    const std::uint16_t port = server.call<T::server_port>();
    // The client's own netport is set to the server's port, which the connect with port 0 below
    // falls back on.
    cNetPeer& client = peer("netport " + std::to_string(port) + "\nnetconnecttimeout 2000\n");
    // A name is resolved; port 0 is the setting's.
    EXPECT_EQ(client.call<T::client_connect>("localhost", std::uint16_t{0}), 0);
    EXPECT_TRUE(pump([&] { return server.sockets().size() == 1; }));
    EXPECT_EQ(client.call<T::client_connect>("::1", port), 0) << "dual-stack";
    // The second connect replaces the first connection: id 1 leaves the list and the new one is 2.
    EXPECT_TRUE(pump([&] { return server.sockets() == tIds{2}; }));

    server.call<T::server_stop_hosting>();
    EXPECT_FALSE(server.call<T::server_is_hosting>());
    EXPECT_EQ(server.call<T::server_port>(), 0);
    const auto start = std::chrono::steady_clock::now();
    // With no listener left, loopback refuses at once. The system's error code is handed back,
    // well inside the 2000 ms allowed for connecting.
    EXPECT_EQ(client.call<T::client_connect>("127.0.0.1", port), ECONNREFUSED);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2000));
    EXPECT_FALSE(client.call<T::client_is_connected>());
}

TEST_F(NetPluginTest, BeyondMostSocketsAConnectionIsClosed) {
    cNetPeer& server = host("netmaxsockets 2\n");
    const std::uint16_t port = server.call<T::server_port>();
    std::vector<cNetPeer*> clients;
    for (int i = 0; i < 3; ++i) {
        clients.push_back(&peer());
        // The third connect succeeds too: the client learns of the limit when its connection is
        // closed afterwards.
        ASSERT_EQ(clients.back()->call<T::client_connect>("127.0.0.1", port), 0);
    }
    EXPECT_TRUE(pump([&] { return !clients[2]->call<T::client_is_connected>(); }));
    EXPECT_EQ(server.sockets(), (tIds{1, 2}));
    EXPECT_TRUE(clients[0]->call<T::client_is_connected>());
    EXPECT_TRUE(clients[1]->call<T::client_is_connected>());
}

TEST_F(NetPluginTest, TheLoginNameAndTheBoundAddressComeFirst) {
    passwd* user = ::getpwuid(::getuid());
    // An account without an entry in the user database would give null here, and the name is read
    // from it below.
    ASSERT_NE(user, nullptr);
    cNetPeer& bound = peer("netbind 127.0.0.1\nnetport 0\n");
    EXPECT_EQ(bound.api().get_local_name(), user->pw_name);
    EXPECT_EQ(bound.api().get_address(0), "127.0.0.1");
    EXPECT_EQ(bound.call<T::server_start_hosting>(), 0);
    EXPECT_EQ(peer().call<T::client_connect>("127.0.0.1", bound.call<T::server_port>()), 0);

    // Unbound: loopback addresses last, each address once.
    cNetPeer& every = peer();
    std::vector<std::string> addresses;
    // The list ends at the first empty slot, or at count when every slot is filled.
    for (int i = 0; i < cNetworkAddresses::count && !every.api().get_address(i).empty(); ++i)
        addresses.push_back(every.api().get_address(i));
    ASSERT_FALSE(addresses.empty());
    const bool last_is_loopback = addresses.back() == "127.0.0.1" || addresses.back() == "::1";
    EXPECT_TRUE(last_is_loopback) << addresses.back();
    for (std::size_t i = 0; i < addresses.size(); ++i)
        for (std::size_t j = i + 1; j < addresses.size(); ++j) EXPECT_NE(addresses[i], addresses[j]);
}

// The shipped settings and a folder holding headless.so (which sorts first and also
// implements Network) and net.so: net serves Network.
TEST_F(NetPluginTest, TheShippedPreferenceGivesNetworkToNet) {
    add_headless();
    std::filesystem::copy_file(std::string(HOBBIN_RUN_PLUGIN_DIR) + "/net.so", _folder / "plugins" / "net.so");
    // Drops the font's file name and then its folder: a path like root/dir/file gives
    // root/defaultCli.dov.
    const std::filesystem::path shipped =
        std::filesystem::path(HOBBIN_DEFAULT_FONT).parent_path().parent_path() / "defaultCli.dov";
    // Replaces the application that _hobbin refers to, so this test makes no cNetPeer from here
    // on.
    _application = std::make_unique<cApplication>();
    std::filesystem::current_path(_folder);
    // The command line asks for port 0, so that hosting takes a free port.
    add_config(read_text(shipped), {"prog", "--netport", "0"});
    cModuleHobbin& hobbin = make_hobbin();
    hobbin.add_api<cApiNetwork>();
    hobbin.init();
    cApiNetwork& network = hobbin.get_api<cApiNetwork>();
    // "headless" is the name headless.so reports by default, so any other name shows that it
    // wasn't the one connected.
    EXPECT_NE(network.get_local_name(), "headless");
    // The extra parentheses keep the macro from splitting the template arguments at their comma.
    EXPECT_EQ((call_entry<T, T::server_start_hosting>(network.get_plugin_table())), 0);
    EXPECT_NE(network.get_server_port(), 0);
}

}  // namespace
