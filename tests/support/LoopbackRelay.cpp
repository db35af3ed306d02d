/*
 * Passes bytes between clients and a server on the loopback address, one Pair of sockets for each
 * connection, and disturbs them on request. start() opens the listener and the wake pipe and
 * starts the thread that runs loop(), which alone holds the pairs. A request for the open
 * connections only raises an atomic counter; the loop compares it with the value it saw last,
 * changes the pairs it has and then publishes that value in the matching applied counter, which
 * applyNow() waits for.
 */
#include "support/LoopbackRelay.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

namespace {

// The longest a round waits in poll, and so about how late a request that does not write to the
// wake pipe is noticed.
constexpr int kTickMs = 5;
constexpr size_t kChunk = 64 * 1024;

void setNonBlocking(int fd)
{
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

sockaddr_in loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Writes what the socket takes now; answers false when the connection failed.
bool flushTo(int fd, std::vector<char> &buffer)
{
    // send may take only a part; the rest stays at the front of the buffer for a later round.
    // MSG_NOSIGNAL makes a write to a closed connection fail with an error where SIGPIPE would end
    // the whole test process.
    while (!buffer.empty()) {
        const ssize_t n = ::send(fd, buffer.data(), buffer.size(), MSG_NOSIGNAL);
        if (n < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK;
        buffer.erase(buffer.begin(), buffer.begin() + n);
    }
    return true;
}

} // namespace

LoopbackRelay::LoopbackRelay(int targetPort) : m_target(targetPort) {}

LoopbackRelay::~LoopbackRelay()
{
    // Set before the wake, so that the round it starts sees the flag. The descriptors are closed
    // only after the join, since the loop uses them until it ends.
    m_stop = true;
    if (m_wake[1] >= 0) {
        const char byte = 0;
        [[maybe_unused]] const ssize_t n = ::write(m_wake[1], &byte, 1);
    }
    if (m_thread.joinable())
        m_thread.join();
    for (int fd : {m_listener, m_wake[0], m_wake[1]}) {
        if (fd >= 0)
            ::close(fd);
    }
}

void LoopbackRelay::dropOpenConnectionsNow()
{
    applyNow(++m_dropRequests, m_dropsApplied);
}

void LoopbackRelay::muteDownstreamNow()
{
    applyNow(++m_muteRequests, m_mutesApplied);
}

// Several requests raised between two rounds are met by one, since the loop publishes the highest
// number it saw. Without a started thread the wait is skipped: nothing would ever raise the
// applied counter.
void LoopbackRelay::applyNow(int request, const std::atomic<int> &applied)
{
    if (m_wake[1] >= 0) {
        const char byte = 0;
        [[maybe_unused]] const ssize_t n = ::write(m_wake[1], &byte, 1);
    }
    // The relay applies it at the top of its next round, which the wake starts at once.
    while (applied < request && !m_stop && m_thread.joinable())
        std::this_thread::yield();
}

bool LoopbackRelay::start()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Port 0 lets the system choose a free one; getsockname then writes the chosen port into
    // address.
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    // Set on the listener, before it listens: the connections it accepts inherit it, and
    // the window they offer is scaled for it from their start.
    if (m_listener >= 0 && m_receiveBuffer > 0)
        ::setsockopt(m_listener, SOL_SOCKET, SO_RCVBUF, &m_receiveBuffer, sizeof m_receiveBuffer);
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 16) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0 ||
        ::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    // The accept loop takes connections until none is left; on a blocking listener its last call
    // would hold up the whole relay.
    setNonBlocking(m_listener);
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { loop(); });
    return true;
}

QByteArray LoopbackRelay::upstreamText() const
{
    std::lock_guard lock(m_mutex);
    return m_upstreamText;
}

void LoopbackRelay::closePair(Pair &pair)
{
    // The -1 tells the loop to forget the pair, and keeps a second call from closing a descriptor
    // number that may belong to something else by then.
    for (int *fd : {&pair.client, &pair.server}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

void LoopbackRelay::loop()
{
    std::vector<Pair> pairs;
    int dropsSeen = 0;
    int mutesSeen = 0;
    int stallsSeen = 0;
    int cutsSeen = 0;
    QElapsedTimer clock;
    clock.start();
    double allowance = 0; // client bytes the rate allows to read now
    qint64 lastTick = 0;
    std::vector<char> chunk(kChunk);
    while (!m_stop) {
        // Requests are applied before the round polls or reads, and the number is published only
        // after the pairs are marked, so a caller released by it finds none of them still passing
        // bytes. A connection accepted later in the round is not touched.
        if (const int drops = m_dropRequests; drops != dropsSeen) {
            dropsSeen = drops;
            for (Pair &pair : pairs)
                pair.dropped = true;
            m_dropsApplied = drops;
        }
        if (const int stalls = m_stallRequests; stalls != stallsSeen) {
            stallsSeen = stalls;
            for (Pair &pair : pairs)
                pair.stalled = true;
            m_stallsApplied = stalls;
        }
        if (const int mutes = m_muteRequests; mutes != mutesSeen) {
            mutesSeen = mutes;
            for (Pair &pair : pairs)
                pair.muted = true;
            m_mutesApplied = mutes;
        }
        if (const int cuts = m_cutRequests; cuts != cutsSeen) {
            cutsSeen = cuts;
            const Cut how = Cut(int(m_cutHow));
            for (Pair &pair : pairs) {
                if (how == Cut::Finish) {
                    // Each end reads the end of the stream after what it was given; what it
                    // sends after that is lost, and its closing ends the pair.
                    for (int fd : {pair.client, pair.server}) {
                        if (fd >= 0)
                            ::shutdown(fd, SHUT_WR);
                    }
                    pair.dropped = true;
                    continue;
                }
                if (how == Cut::Reset) {
                    // Lingering switched on with a time of 0 makes close send a reset and throw
                    // away unsent bytes, in place of an orderly end.
                    const linger abortive{1, 0};
                    for (int fd : {pair.client, pair.server}) {
                        if (fd >= 0)
                            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
                    }
                }
                closePair(pair);
            }
            m_cutsApplied = cuts;
        }
        // Done before fds is built: pair i is found again below by its place, at entries 2i+2 and
        // 2i+3.
        std::erase_if(pairs, [](const Pair &p) { return p.client < 0 && p.server < 0; });

        const int rate = m_rate;
        const qint64 now = clock.elapsed();
        // The time since the last round earns bytes, up to four ticks' worth, so that an idle
        // spell does not save up a burst. At 409600 bytes a second, 5 ms earn 2048 bytes and the
        // cap is 8192.
        if (rate > 0) {
            allowance = std::min(allowance + double(rate) * double(now - lastTick) / 1000.0,
                                 double(rate) * kTickMs / 1000.0 * 4);
        }
        lastTick = now;

        std::vector<pollfd> fds{{m_listener, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        for (const Pair &pair : pairs) {
            // Asks for no events but still adds both entries, or the places of the pairs after it
            // would shift.
            if (pair.stalled) {
                fds.push_back({pair.client, 0, 0});
                fds.push_back({pair.server, 0, 0});
                continue;
            }
            // Both ends are still read, so that their bytes can be thrown away and their closing
            // noticed. An end closed already is -1, which poll passes over.
            if (pair.dropped) {
                fds.push_back({pair.client, POLLIN, 0});
                fds.push_back({pair.server, POLLIN, 0});
                continue;
            }
            // When the allowance is used up or toServer is full, the client's bytes stay in the
            // socket's buffer, and TCP's flow control slows the client down. The rate does not
            // hold back the server's bytes.
            const bool mayRead = rate == 0 || allowance >= 1;
            short clientEvents = mayRead && pair.toServer.size() < kChunk ? POLLIN : 0;
            if (!pair.toClient.empty())
                clientEvents |= POLLOUT;
            short serverEvents = pair.toClient.size() < kChunk ? POLLIN : 0;
            if (!pair.toServer.empty())
                serverEvents |= POLLOUT;
            fds.push_back({pair.client, clientEvents, 0});
            fds.push_back({pair.server, serverEvents, 0});
        }
        ::poll(fds.data(), fds.size(), kTickMs);
        // Emptied to the last byte, or poll would return at once in each round that follows. The
        // pipe is non-blocking, so the read ends when nothing is left.
        if (fds[1].revents & POLLIN) {
            char drain[16];
            while (::read(m_wake[0], drain, sizeof drain) > 0) {
            }
        }
        if (fds[0].revents & POLLIN) {
            for (int client; (client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
                if (m_refusing) {
                    ::close(client);
                    continue;
                }
                const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
                const sockaddr_in target = loopback(m_target);
                // The socket is still blocking here, so connect answers with the final result; it
                // is made non-blocking only afterwards.
                if (server < 0 || ::connect(server, reinterpret_cast<const sockaddr *>(&target), sizeof target) != 0) {
                    ::close(client);
                    if (server >= 0)
                        ::close(server);
                    continue;
                }
                const int one = 1;
                ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                ::setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                setNonBlocking(client);
                setNonBlocking(server);
                Pair pair;
                pair.client = client;
                pair.server = server;
                pairs.push_back(std::move(pair));
                ++m_connections;
            }
        }
        for (size_t i = 0; i < pairs.size(); ++i) {
            Pair &pair = pairs[i];
            // A pair accepted in this round was not polled and gets no events. With one pair
            // polled, fds has 4 entries; a new pair at i = 1 would look for entries 4 and 5, which
            // do not exist.
            const short clientEvents = i * 2 + 2 < fds.size() ? fds[i * 2 + 2].revents : 0;
            const short serverEvents = i * 2 + 3 < fds.size() ? fds[i * 2 + 3].revents : 0;
            if (pair.stalled)
                continue;
            if (pair.dropped) {
                // A dead link passes nothing and tells neither end; an end that gives up
                // closes only its own side.
                for (auto [fd, events] : {std::pair{&pair.client, clientEvents}, std::pair{&pair.server, serverEvents}}) {
                    if (*fd >= 0 && (events & (POLLIN | POLLHUP | POLLERR))) {
                        const ssize_t n = ::recv(*fd, chunk.data(), kChunk, 0);
                        // Only the client's lost bytes are counted; the server's are thrown away
                        // without a count.
                        if (n > 0 && fd == &pair.client)
                            m_dropped += n;
                        if (n == 0 || (n < 0 && errno != EAGAIN)) {
                            ::close(*fd);
                            *fd = -1;
                        }
                    }
                }
                continue;
            }
            bool ok = true;
            if (clientEvents & (POLLIN | POLLHUP | POLLERR)) {
                size_t want = kChunk - pair.toServer.size();
                if (rate > 0)
                    want = std::min(want, size_t(std::max(0.0, allowance)));
                // Pairs share the allowance, so an earlier one may have left nothing for this one.
                // The 1 then stands for "nothing read, nothing wrong": a recv of 0 bytes would
                // answer 0, which reads as the end of the stream.
                const ssize_t n = want > 0 ? ::recv(pair.client, chunk.data(), want, 0) : 1;
                if (n == 0 || (n < 0 && errno != EAGAIN)) {
                    ok = false;
                } else if (n > 0 && want > 0) {
                    pair.toServer.insert(pair.toServer.end(), chunk.begin(), chunk.begin() + n);
                    m_upstream += n;
                    // The lock is declared in the condition and so lasts through the append, while
                    // upstreamText() may be copying from another thread.
                    if (std::lock_guard lock(m_mutex); m_upstreamText.size() < 64 * 1024)
                        m_upstreamText.append(chunk.data(), qsizetype(n));
                    if (rate > 0)
                        allowance -= double(n);
                }
            }
            if (ok && (serverEvents & (POLLIN | POLLHUP | POLLERR))) {
                // A muted pair still reads the server's bytes and only then loses them, so the
                // server sees them acknowledged and does not stall. What was in toClient before
                // the mute still goes out.
                const ssize_t n = ::recv(pair.server, chunk.data(), kChunk - pair.toClient.size(), 0);
                if (n == 0 || (n < 0 && errno != EAGAIN))
                    ok = false;
                else if (n > 0 && !pair.muted)
                    pair.toClient.insert(pair.toClient.end(), chunk.begin(), chunk.begin() + n);
            }
            // Tried whatever poll reported, so bytes read in this round leave in the same round if
            // the socket takes them; POLLOUT only wakes the poll for what was left over.
            if (ok)
                ok = flushTo(pair.server, pair.toServer) && flushTo(pair.client, pair.toClient);
            if (!ok)
                closePair(pair);
        }
    }
    for (Pair &pair : pairs)
        closePair(pair);
}

} // namespace testsupport
