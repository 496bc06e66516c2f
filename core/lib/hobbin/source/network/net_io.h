// iNetIO: the narrow socket interface of packet managers and connections; cNetIOSocket over
// the network plug-in's table, cNetIOLoopback over a byte buffer in memory.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace Ivra {

class cApiNetwork;

class iNetIO {
public:
    // Owners hold it through its base.
    virtual ~iNetIO() = default;

    // Start hosting; 0 when it started, else the plug-in's code.
    virtual int host() = 0;
    // A host, optionally ":" and a decimal port; 0 when connected, else the plug-in's code.
    virtual int connect(const std::string& address) = 0;
    // Closes the client side, then the server side, whichever are open.
    virtual void close() = 0;
    virtual bool has_data(std::uint32_t socket) = 0;
    // Writes every byte received on the socket into out; 1 when a side was read, else 0.
    virtual int read(std::uint32_t socket, std::ostream& out) = 0;
    virtual bool is_open(std::uint32_t socket) = 0;
    // True exactly when every byte went out.
    virtual bool send(std::uint32_t socket, const std::uint8_t* data, std::int32_t count) = 0;
    // Data waiting on a server socket, whatever the last update did.
    virtual bool socket_has_data(std::uint32_t socket) = 0;
    virtual std::vector<std::uint32_t> get_sockets() = 0;
    virtual int close_socket(std::uint32_t socket) = 0;
};

class cNetIOSocket : public iNetIO {
public:
    explicit cNetIOSocket(cApiNetwork* network) : _network(network) {}

    int host() override;
    int connect(const std::string& address) override;
    void close() override;
    bool has_data(std::uint32_t socket) override;
    int read(std::uint32_t socket, std::ostream& out) override;
    bool is_open(std::uint32_t socket) override;
    // While hosting the server side carries every send, socket 0 included.
    bool send(std::uint32_t socket, const std::uint8_t* data, std::int32_t count) override;
    bool socket_has_data(std::uint32_t socket) override;
    std::vector<std::uint32_t> get_sockets() override;
    int close_socket(std::uint32_t socket) override;

private:
    bool hosting();
    bool connected();

    cApiNetwork* _network;
};

// Sent bytes come back on the next read; one socket, id 0, while connected.
class cNetIOLoopback : public iNetIO {
public:
    int host() override { return 0; }
    int connect(const std::string&) override;
    void close() override { _open = false; }
    bool has_data(std::uint32_t) override { return true; }
    int read(std::uint32_t socket, std::ostream& out) override;
    bool is_open(std::uint32_t) override { return true; }
    bool send(std::uint32_t socket, const std::uint8_t* data, std::int32_t count) override;
    bool socket_has_data(std::uint32_t socket) override { return _open && socket == 0; }
    std::vector<std::uint32_t> get_sockets() override;
    int close_socket(std::uint32_t) override { return 0; }

private:
    bool _open = false;
    std::string _buffer;
};

}  // namespace Ivra
