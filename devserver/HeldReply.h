#pragma once

#include "devserver/Reply.h"

#include <memory>

namespace devserver {

class Connection;

// A request a handler answers later (a long poll): the handler returns Reply::held(...),
// keeps the HeldReply it is then given, and calls answer() when it has something, from any
// thread. The first answer counts; one given after the client left, after the wait ran
// out or after another answer is refused (false), so the caller knows the client never
// got it. Copies share one state.
class HeldReply {
public:
    HeldReply() = default;

    bool answer(const Reply &reply) const;
    // Whether an answer would still reach the connection.
    bool isOpen() const;

private:
    friend class Connection;
    struct State;
    // Opens a held request of this connection.
    explicit HeldReply(Connection *connection);
    // The connection going away (or answering by itself): later answers are refused.
    void close() const;

    std::shared_ptr<State> m_state;
};

} // namespace devserver
