#pragma once

#include <QList>
#include <QString>
#include <functional>

// Screenshot-run steps for the literacy cards: the hub searched for 大 and its results, the
// learning screen opened from them, the meanings page, the stroke-order animation and the
// tracing pad with a stroke drawn. Each step runs after the previous one has settled.
class LiteracyTourSteps {
public:
    LiteracyTourSteps() = delete;
    static QList<std::function<void()>> steps(const QString &prefix, std::function<void(const QString &name)> shoot);
};
