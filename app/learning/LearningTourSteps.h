#pragma once

#include <QList>
#include <QString>
#include <functional>

// Screenshot-run steps for the learning screens, logged in as the demo member: the daily
// question with two options ticked and answered, then revealed, and its empty state; the
// contest page, its details page, its guide area, and the entry and guidance forms; then
// back. Each step runs after the previous one has settled.
class LearningTourSteps {
public:
    LearningTourSteps() = delete;
    static QList<std::function<void()>> steps(const QString &prefix, std::function<void(const QString &name)> shoot);
};
