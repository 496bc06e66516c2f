// cNetIOSocket over a fake plug-in table: addresses and ports, the send loop, the failed
// update, which side carries what; and cNetIOLoopback's buffer.
#include <gtest/gtest.h>

#include <sstream>

#include "app/application.h"
#include "module/module_hobbin.h"
#include "network/api_network.h"
#include "network/net_io.h"

using namespace Ivra;

namespace {

// Plain functions over one state: the sides' flags, the sends' answers, and what was called.
struct cFakeSockets {
    // The lambdas in fill() capture nothing, so everything they answer from has to live in
    // statics. Statics outlive a test, which is why SetUp resets them before each one.
    static inline bool hosting = false;
    static inline bool connected = false;
    static inline bool update_answer = true;
    static inline std::vector<std::int32_t> send_answers;
    static inline std::vector<std::string> calls;
    static inline std::string connected_host;
    static inline std::uint16_t connected_port = 0;

    // A field added to this struct needs its default here too, or its last value leaks into the
    // next test. The defaults leave both sides off and let update() succeed.
    static void reset() {
        hosting = connected = false;
        update_answer = true;
        send_answers.clear();
        calls.clear();
        connected_host.clear();
        connected_port = 0;
    }
    // Logs the side and the count it was asked to send, then answers from the front of
    // send_answers. With {4, 4, 2} three calls get 4, 4 and 2 in turn.
    static std::int32_t next_send(const char* side, std::int32_t count) {
        calls.push_back(std::string(side) + " " + std::to_string(count));
        // With no scripted answer left, the call accepts everything it was offered, so a plain
        // send finishes in one call.
        if (send_answers.empty()) return count;
        const std::int32_t answer = send_answers.front();
        send_answers.erase(send_answers.begin());
        return answer;
    }
    static void fill(void** table) {
        using T = cNetworkTable;
        set_entry<T, T::update>(table, [](float) { return update_answer; });
        set_entry<T, T::server_is_hosting>(table, [] { return hosting; });
        set_entry<T, T::client_is_connected>(table, [] { return connected; });
        set_entry<T, T::client_connect>(table, [](const char* host, std::uint16_t port) {
            connected_host = host;
            connected_port = port;
            return std::int32_t{0};
        });
        set_entry<T, T::server_send>(table, [](std::uint32_t, const std::uint8_t*, std::int32_t count) {
            return next_send("server", count);
        });
        set_entry<T, T::client_send>(table,
                                     [](const std::uint8_t*, std::int32_t count) { return next_send("client", count); });
        // Only socket 3 has data on the server side, while the client side says yes for any
        // socket. A false for socket 4 therefore shows that the server side was asked.
        set_entry<T, T::server_has_data>(table, [](std::uint32_t socket) { return socket == 3; });
        set_entry<T, T::client_has_data>(table, [] { return true; });
        set_entry<T, T::server_read>(table, [](std::uint32_t socket, std::ostream* out) { *out << "server " << socket; });
        set_entry<T, T::client_read>(table, [](std::ostream* out) { *out << "client"; });
    }
};

class NetIOSocketTest : public ::testing::Test {
protected:
    // Runs after the members are built, so the table being filled belongs to the network that io
    // already points to.
    void SetUp() override {
        cFakeSockets::reset();
        cFakeSockets::fill(network.get_plugin_table());
    }
    // Order matters: hobbin lives in application, network refers to hobbin and io points to
    // network. Destruction runs the other way, so each goes before what it uses.
    cApplication application;
    cModuleHobbin& hobbin = application.add_module<cModuleHobbin>();
    cApiNetwork network{hobbin};
    cNetIOSocket io{&network};
};

TEST_F(NetIOSocketTest, AnAddressGivesTheHostAndAPortCutTo16Bits) {
    struct cCase {
        const char* address;
        const char* host;
        std::uint16_t port;
        const char* stored;
    };
    // Without a colon the port is 0. 70000 keeps its low 16 bits, 70000 - 65536 = 4464, and the
    // stored address shows the cut port, not the text passed in. The port number ends at the
    // second colon, so "host:5:extra" is stored as "host:5".
    const cCase cases[] = {
        {"server.example:4000", "server.example", 4000, "server.example:4000"},
        {"server.example", "server.example", 0, "server.example"},
        {"10.0.0.1:70000", "10.0.0.1", 4464, "10.0.0.1:4464"},
        {"host:5:extra", "host", 5, "host:5"},
    };
    for (const cCase& test : cases) {
        SCOPED_TRACE(test.address);
        EXPECT_EQ(io.connect(test.address), 0);
        EXPECT_EQ(cFakeSockets::connected_host, test.host);
        EXPECT_EQ(cFakeSockets::connected_port, test.port);
        EXPECT_EQ(network.get_client_address(), test.stored);
    }
}

TEST_F(NetIOSocketTest, TheSendLoopEndsWhenACallMovesNothingOrTooMuch) {
    struct cCase {
        std::vector<std::int32_t> answers;
        bool result;
        std::size_t calls;
    };
    // Each case sends 10 bytes. Answers 4, 4, 0 leave 6, then 2, then no progress, which ends the
    // loop as a failure; 4, 4, 2 reach exactly 10. 11 is more than was offered, and 7 is more than
    // the 6 remaining after a 4, although it is less than 10.
    const cCase cases[] = {
        {{4, 4, 0}, false, 3},
        {{4, 4, 2}, true, 3},
        {{-1}, false, 1},
        {{11}, false, 1},
        {{4, 7}, false, 2},
    };
    const std::uint8_t data[10] = {};
    // Hosting stays false, so these sends go through client_send.
    cFakeSockets::connected = true;
    for (const cCase& test : cases) {
        SCOPED_TRACE(testing::PrintToString(test.answers));
        cFakeSockets::calls.clear();
        cFakeSockets::send_answers = test.answers;
        EXPECT_EQ(io.send(0, data, 10), test.result);
        EXPECT_EQ(cFakeSockets::calls.size(), test.calls);
    }
    // The client side sent what remained each time: 10, then 6, then 2.
    cFakeSockets::calls.clear();
    cFakeSockets::send_answers = {4, 4, 2};
    io.send(0, data, 10);
    EXPECT_EQ(cFakeSockets::calls, (std::vector<std::string>{"client 10", "client 6", "client 2"}));
}

TEST_F(NetIOSocketTest, WhileHostingTheServerSideCarriesEverySocket) {
    const std::uint8_t data[2] = {};
    // With neither side up the socket is closed and send() refuses before calling the plug-in:
    // calls is not cleared in between, yet it holds only "server 2" further down.
    EXPECT_FALSE(io.is_open(0));
    EXPECT_FALSE(io.send(0, data, 2));

    // Both flags are set to show that hosting takes precedence over a client connection.
    cFakeSockets::hosting = cFakeSockets::connected = true;
    EXPECT_TRUE(io.is_open(12345));
    EXPECT_TRUE(io.send(0, data, 2));
    EXPECT_EQ(cFakeSockets::calls, (std::vector<std::string>{"server 2"}));
    std::ostringstream out;
    io.read(3, out);
    EXPECT_EQ(out.str(), "server 3");

    // The client link is still up, so it takes over. It has a single peer, so the socket number
    // makes no difference to is_open() or read().
    cFakeSockets::hosting = false;
    EXPECT_TRUE(io.is_open(12345));
    std::ostringstream client;
    io.read(3, client);
    EXPECT_EQ(client.str(), "client");
}

// has_data() combines the last update's result with the plug-in's answer, while socket_has_data()
// passes on the plug-in's answer alone. Before the first update nothing is hidden.
TEST_F(NetIOSocketTest, AFailedUpdateHidesDataOnEverySocketUntilTheNextOne) {
    cFakeSockets::hosting = true;
    EXPECT_TRUE(io.has_data(3));
    EXPECT_FALSE(io.has_data(4));
    cFakeSockets::update_answer = false;
    network.update(0.016f);
    EXPECT_FALSE(io.has_data(3));
    EXPECT_TRUE(io.socket_has_data(3));
    cFakeSockets::update_answer = true;
    network.update(0.016f);
    EXPECT_TRUE(io.has_data(3));
}

TEST(NetIOLoopback, SentBytesAreReadBackOnce) {
    cNetIOLoopback io;
    EXPECT_TRUE(io.get_sockets().empty());
    EXPECT_EQ(io.connect("anything"), 0);
    EXPECT_EQ(io.get_sockets(), (std::vector<std::uint32_t>{0}));
    // Socket 0 reports data as soon as it is connected, even with an empty buffer, so a true here
    // does not promise that a read yields bytes.
    EXPECT_TRUE(io.socket_has_data(0));
    EXPECT_FALSE(io.socket_has_data(1));
    const std::uint8_t data[] = {'a', 'b', 'c'};
    EXPECT_TRUE(io.send(0, data, 3));
    // A second send appends to what is waiting: "abc" and then "a" are read as "abca" in one go.
    // That read empties the buffer, so the next one gives nothing.
    EXPECT_TRUE(io.send(0, data, 1));
    std::ostringstream first, second;
    io.read(0, first);
    io.read(0, second);
    EXPECT_EQ(first.str(), "abca");
    EXPECT_EQ(second.str(), "");
    io.close();
    EXPECT_TRUE(io.get_sockets().empty());
}

}  // namespace
