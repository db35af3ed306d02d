#pragma once

#include <QList>
#include <QString>
#include <functional>

// Screenshot-run steps for the answer activities, logged in as the demo member: give the
// member an exam location (as the location screen would), open the activity list as the
// drawer's centre and shoot it, open the first activity and play its three levels (a
// question page with a tick, the passed level's picture, the prize), then shoot the paper
// list with its redeem codes, the result board and a review page. Each step runs after the
// previous one has settled.
class ExamTourSteps {
public:
    ExamTourSteps() = delete;
    static QList<std::function<void()>> steps(const QString &prefix, std::function<void(const QString &name)> shoot);
};
