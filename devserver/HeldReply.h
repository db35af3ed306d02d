#pragma once

#include "devserver/Reply.h"

#include <functional>
#include <memory>

namespace devserver {

class Connection;

// A request a handler answers later (a long poll): the handler returns Reply::held(...),
// keeps the HeldReply it is then given, and calls answer() when it has something, from any
// thread. The first answer counts; one given after the client left, after the wait ran
// out or after another answer is refused (false), so the caller knows the client never
// got it. An accepted answer (true) is only on its way: `written` is then called once, on
// the server's thread, with true when the whole answer was written to a client that was
// still connected, or false when the client had gone before it or the write failed. A
// caller that must not lose what it sent keeps it until then. Copies share one state.
class HeldReply {
public:
    using Written = std::function<void(bool written)>;

    HeldReply() = default;

    bool answer(const Reply &reply, Written written = {}) const;
    // Whether an answer would still reach the connection.
    bool isOpen() const;

private:
    friend class Connection;
    struct State;
    // Opens a held request of this connection.
    explicit HeldReply(Connection *connection);
    // The connection going away (or answering by itself): later answers are refused, and an
    // accepted answer the connection never took is reported as not written.
    void close() const;
    // The accepted answer's report, for the connection that now writes it.
    Written takeWritten() const;

    std::shared_ptr<State> m_state;
};

} // namespace devserver
