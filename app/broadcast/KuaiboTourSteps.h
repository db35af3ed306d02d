#pragma once

#include <QList>
#include <QString>
#include <functional>

// Screenshot-run steps for the quick-broadcast pages, to follow the step that opened the
// front page (the drawer's centre): open a news item's detail page, shoot it, go back, open
// the history, shoot it, go back. Each step runs after the previous one has settled.
class KuaiboTourSteps {
public:
    KuaiboTourSteps() = delete;
    static QList<std::function<void()>> steps(const QString &prefix, std::function<void(const QString &name)> shoot);
};
