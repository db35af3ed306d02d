#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace testsupport {

// A loopback relay to a server that behaves as a real network can: it reads what the client
// sends at a limited rate (a slow link), or drops everything of the connections open at a
// moment without closing them (a link that died), or refuses new connections for a while
// (no network at all). It runs on a thread of its own, so a client that blocks its thread
// (libstrophe's TLS handshake does) still gets through.
//
//   LoopbackRelay relay(server.port());
//   ASSERT_TRUE(relay.start());
//   relay.setUpstreamRate(400 * 1024);   // the client's bytes pass at 400 KB/s
//   relay.dropOpenConnections();         // nothing passes on them any more, nothing closes
class LoopbackRelay {
public:
    explicit LoopbackRelay(int targetPort);
    ~LoopbackRelay();
    LoopbackRelay(const LoopbackRelay &) = delete;
    LoopbackRelay &operator=(const LoopbackRelay &) = delete;

    bool start();
    int port() const { return m_port; }

    // Bytes a second the relay reads from its clients (0: as fast as they come).
    void setUpstreamRate(int bytesPerSecond) { m_rate = bytesPerSecond; }
    // The receive buffer of the relay's side of each client connection (call before start;
    // 0: the system's own, which grows far beyond what a busy server keeps for a client).
    void setClientReceiveBuffer(int bytes) { m_receiveBuffer = bytes; }
    // From now on the connections open now pass nothing either way; they stay open.
    void dropOpenConnections() { ++m_dropRequests; }
    // The same, returning once the relay has stopped passing anything on them: bytes the
    // client writes after the call never reach the server (a link dying at an exact point).
    void dropOpenConnectionsNow();
    // From the return on, the relay reads and writes nothing more on the connections open
    // now: what the client sends fills the relay's receive buffer and is then no longer
    // acknowledged, as when the far end of a link vanished. They stay open.
    void stallOpenConnectionsNow() { applyNow(++m_stallRequests, m_stallsApplied); }
    // From the return on, the connections open now pass the client's bytes to the server and
    // lose the server's on the way (its answers and counts never arrive); they stay open.
    void muteDownstreamNow();
    // New connections are closed at once while refusing.
    void setRefusing(bool refusing) { m_refusing = refusing; }
    // How a cut ends the connections: closed (a reset when the relay holds unread bytes of
    // one, else an orderly end), reset (RST to both ends), or ended in order (FIN to both
    // ends, whatever the relay holds; what comes after is read and lost).
    enum class Cut { Close, Reset, Finish };
    // Ends every open connection (both ends see it end).
    void cutOpenConnections(Cut how = Cut::Close)
    {
        m_cutHow = int(how);
        ++m_cutRequests;
    }
    // The same, returning once the relay has ended them.
    void cutOpenConnectionsNow(Cut how)
    {
        m_cutHow = int(how);
        applyNow(++m_cutRequests, m_cutsApplied);
    }

    // Connections accepted and passed on so far (refused ones not counted).
    int connections() const { return m_connections; }
    // Client bytes passed to the server so far, and client bytes dropped.
    qint64 upstreamBytes() const { return m_upstream; }
    qint64 droppedBytes() const { return m_dropped; }
    // The first 64 KiB the clients sent (what crossed the wire, for checking what leaked).
    QByteArray upstreamText() const;

private:
    struct Pair {
        int client = -1;
        int server = -1;
        bool dropped = false;
        bool muted = false; // the server's bytes are lost on the way
        bool stalled = false; // nothing is read or written on either side
        std::vector<char> toServer;
        std::vector<char> toClient;
    };
    void loop();
    void closePair(Pair &pair);
    // Wakes the relay and returns once its round has applied the request.
    void applyNow(int request, const std::atomic<int> &applied);

    int m_target;
    int m_receiveBuffer = 0;
    int m_port = 0;
    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_rate{0};
    std::atomic<int> m_dropRequests{0};
    std::atomic<int> m_dropsApplied{0};
    std::atomic<int> m_cutRequests{0};
    std::atomic<int> m_cutsApplied{0};
    std::atomic<int> m_cutHow{0};
    std::atomic<int> m_stallRequests{0};
    std::atomic<int> m_stallsApplied{0};
    std::atomic<int> m_muteRequests{0};
    std::atomic<int> m_mutesApplied{0};
    std::atomic<bool> m_refusing{false};
    std::atomic<int> m_connections{0};
    std::atomic<qint64> m_upstream{0};
    std::atomic<qint64> m_dropped{0};
    mutable std::mutex m_mutex;
    QByteArray m_upstreamText;
};

} // namespace testsupport
