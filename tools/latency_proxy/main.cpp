// latency_proxy: a TCP relay on the loopback that holds every block a client sends for a fixed
// delay before passing it on, so each request-and-answer round trip to a local server takes
// that much longer: an office network between a workstation and the books' server, for the
// benchmarks (the kernel's netem is not available everywhere).
//
//   latency_proxy --listen PORT --to PORT [--delay-ms 1] [--max-connections 64]
//
// It listens on 127.0.0.1 only and connects to 127.0.0.1 only, and serves a bounded number of
// connections at a time. A block read from the client waits the delay before it goes on; the
// server's answers pass straight back. A database client's requests and answers alternate, so
// that is the delay once per round trip (plus however late a loaded machine wakes the relay:
// measure it beside the direct run). It runs until it is stopped (SIGINT, SIGTERM).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

std::atomic<int> openConnections{0};

// Writes all of it; false when the peer is gone.
bool sendAll(int fd, char const* data, size_t size)
{
    while (size > 0) {
        ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

int connectTo(int port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void noDelay(int fd)
{
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// One client: each block it sends waits the delay and goes on to the server; the server's
// answers go straight back.
void relay(int client, int serverPort, std::chrono::microseconds delay)
{
    int server = connectTo(serverPort);
    if (server < 0) {
        std::fprintf(stderr, "latency_proxy: cannot reach 127.0.0.1:%d: %s\n", serverPort, std::strerror(errno));
        ::close(client);
        --openConnections;
        return;
    }
    noDelay(client);
    noDelay(server);
    std::thread toClient([&] {
        std::vector<char> buffer(64 << 10);
        for (;;) {
            ssize_t n = ::recv(server, buffer.data(), buffer.size(), 0);
            if (n <= 0 || !sendAll(client, buffer.data(), size_t(n)))
                break;
        }
        ::shutdown(client, SHUT_RDWR);
    });
    std::vector<char> buffer(64 << 10);
    for (;;) {
        ssize_t n = ::recv(client, buffer.data(), buffer.size(), 0);
        if (n <= 0)
            break;
        std::this_thread::sleep_for(delay);
        if (!sendAll(server, buffer.data(), size_t(n)))
            break;
    }
    ::shutdown(server, SHUT_RDWR);
    toClient.join();
    ::close(server);
    ::close(client);
    --openConnections;
}

int number(char const* text, char const* name, int low, int high)
{
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!end || *end || v < low || v > high) {
        std::fprintf(stderr, "latency_proxy: %s takes a number from %d to %d\n", name, low, high);
        std::exit(2);
    }
    return int(v);
}

} // namespace

int main(int argc, char** argv)
{
    int listenPort = 0, serverPort = 0, delayMs = 1, maxConnections = 64;
    for (int i = 1; i < argc; ++i) {
        std::string const a = argv[i];
        if (i + 1 >= argc) {
            std::fprintf(stderr, "latency_proxy: %s needs a value\n", a.c_str());
            return 2;
        }
        char const* v = argv[++i];
        if (a == "--listen")
            listenPort = number(v, "--listen", 1, 65535);
        else if (a == "--to")
            serverPort = number(v, "--to", 1, 65535);
        else if (a == "--delay-ms")
            delayMs = number(v, "--delay-ms", 0, 1000);
        else if (a == "--max-connections")
            maxConnections = number(v, "--max-connections", 1, 1000);
        else {
            std::fprintf(stderr, "usage: latency_proxy --listen PORT --to PORT [--delay-ms 1] [--max-connections 64]\n");
            return 2;
        }
    }
    if (listenPort == 0 || serverPort == 0) {
        std::fprintf(stderr, "usage: latency_proxy --listen PORT --to PORT [--delay-ms 1] [--max-connections 64]\n");
        return 2;
    }
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(listenPort));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listener, 16) != 0) {
        std::fprintf(stderr, "latency_proxy: cannot listen on 127.0.0.1:%d: %s\n", listenPort, std::strerror(errno));
        return 1;
    }
    std::signal(SIGPIPE, SIG_IGN);
    std::printf("latency_proxy: 127.0.0.1:%d -> 127.0.0.1:%d, %d ms per round trip\n", listenPort, serverPort, delayMs);
    std::fflush(stdout);
    for (;;) {
        int client = ::accept(listener, nullptr, nullptr);
        if (client < 0) {
            if (errno == EINTR)
                continue;
            std::fprintf(stderr, "latency_proxy: %s\n", std::strerror(errno));
            return 1;
        }
        if (openConnections >= maxConnections) {
            std::fprintf(stderr, "latency_proxy: %d connections open already; one refused\n", maxConnections);
            ::close(client);
            continue;
        }
        ++openConnections;
        std::thread(relay, client, serverPort, std::chrono::microseconds(delayMs * 1000)).detach();
    }
}
