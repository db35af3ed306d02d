#pragma once

#include <QList>
#include <QString>
#include <functional>

// Screenshot-run steps for the teaching catalogue: the hub as the drawer's centre and on its
// second tab, a plain module's columns and its item list, an audio module's paid list and its
// sleep-timer menu, the player, the collected items and the recorder.
// Each step runs after the previous one has settled.
class TeachingTourSteps {
public:
    TeachingTourSteps() = delete;
    static QList<std::function<void()>> steps(const QString &prefix, std::function<void(const QString &name)> shoot);
};
