#pragma once

#include <QVariant>

#include <optional>

// The education server's answer to a per-item points check or charge: a bare integer (the
// check: 1 bought, 0 not yet; the charge: 1 charged, 0 too few points, -1 failed), as a
// JSON number or as text that is a whole number. Anything else (nothing, an object, a
// list, null, other text) is no answer at all.
class ItemPointsReply {
public:
    ItemPointsReply() = delete;
    static std::optional<qint64> answer(const QVariant &reply);
};
