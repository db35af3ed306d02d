/*
 * Keeps an advice board in memory, where new entries wait in a pending list until a publish
 * request moves them to the end of the published one. install seeds the board before it binds the
 * handlers, which share one AdviceState and lock it for each request. Seeds, replies and
 * submissions are all built by advice(), whose running number sets both the code and the creation
 * time, so a later entry also carries a later time.
 */
#include "devserver/services/AdviceService.h"

#include "devserver/DevServer.h"
#include "devserver/services/AdviceEndpoints.h"
#include "devserver/services/ServiceData.h"

#include <QMutex>
#include <QMutexLocker>

#include <memory>

namespace devserver {

namespace {

constexpr qint64 kFirstAdviceTime = 1735689600000; // 2025-01-01 00:00:00 UTC
// Counted in UTF-16 units on the untrimmed text: 500 is accepted, 501 refused.
constexpr int kMaxLength = 500;

struct AdviceState {
    QMutex mutex;
    QVariantList published; // oldest first
    QVariantList pending;
    int next = 1;
};

// Callers hold the mutex, except seedAdvice, which runs before any handler exists.
QVariantMap advice(AdviceState &state, const QString &content, const QString &userCode, const QString &userName)
{
    const int n = state.next++;
    // Number 7 gives "A0007" and a time seven hours after kFirstAdviceTime. The qint64 cast below
    // matters, as the product passes the range of int from number 597 on.
    return {{"adviceCode", QStringLiteral("A%1").arg(n, 4, 10, QLatin1Char('0'))},
            {"adviceContent", content},
            {"userCode", userCode},
            {"userName", userName},
            {"createTime", kFirstAdviceTime + qint64(n) * 3600 * 1000}};
}

void seedAdvice(AdviceState &state)
{
    static const QStringList names{"张老师", "李家长", "王同学"};
    for (int i = 1; i <= 45; ++i) {
        // Every fourth seed is anonymous, in both forms a client may meet: 4 and 12 carry the code
        // "-1", 8 and 16 an empty code.
        const bool anonymous = i % 4 == 0;
        QVariantMap a = advice(state, QStringLiteral("第%1条建议：希望快播多推送校园安全提示。").arg(i),
                               anonymous ? (i % 8 == 0 ? QString() : QStringLiteral("-1")) : QStringLiteral("U%1").arg(i, 4, 10, QLatin1Char('0')),
                               anonymous ? QString() : names[i % names.size()]);
        // A reply takes a number of its own, so codes run ahead of i: the fifth advice is A0005,
        // its reply A0006 and the sixth advice A0007.
        if (i % 5 == 0) {
            QVariantMap reply = advice(state, QStringLiteral("感谢您的建议，我们会尽快改进。"), QStringLiteral("admin"),
                                       QStringLiteral("管理员"));
            a.insert("replyList", QVariantList{reply});
        }
        state.published.append(a);
    }
}

Reply advicePage(AdviceState &state, const Request &r)
{
    QMutexLocker lock(&state.mutex);
    const int number = ServiceData::field(r, "pageNumber").toInt();
    const int size = ServiceData::field(r, "pageSize").toInt();
    // A missing or non-numeric field converts to 0 and ends here, with no rows but the true total.
    if (number < 1 || size < 1)
        return Reply::json(QVariantMap{{"rows", QVariantList{}}, {"total", state.published.size()}});
    // Page 3 of size 20 starts at index 40 and returns the last 5 of the 45 seeds; a page past the
    // end is empty.
    return Reply::json(QVariantMap{{"rows", state.published.mid(qint64(number - 1) * size, size)},
                                   {"total", state.published.size()}});
}

Reply add(AdviceState &state, const Request &r)
{
    QMutexLocker lock(&state.mutex);
    const QString content = ServiceData::field(r, "adviceContent");
    if (content.trimmed().isEmpty() || content.size() > kMaxLength)
        return Reply::json(QVariantMap{{"result", 0}});
    const QString userCode = ServiceData::field(r, "userCode");
    // The number and time are fixed on submission, not on publication. Without a user code the
    // entry becomes anonymous; otherwise the code also serves as the name.
    state.pending.append(advice(state, content, userCode.isEmpty() ? QStringLiteral("-1") : userCode,
                                userCode.isEmpty() ? QString() : userCode));
    return Reply::json(QVariantMap{{"result", 1}});
}

Reply publish(AdviceState &state)
{
    QMutexLocker lock(&state.mutex);
    // Taken before the list is cleared, or the reply would report 0.
    const qsizetype n = state.pending.size();
    state.published.append(state.pending);
    state.pending.clear();
    return Reply::json(QVariantMap{{"result", 1}, {"published", n}});
}

} // namespace

void AdviceService::install(DevServer &server)
{
    using namespace AdviceEndpoints;
    auto state = std::make_shared<AdviceState>();
    seedAdvice(*state);
    server.setBuiltin(kPageRole, "POST", kPage, [state](const Request &r) { return advicePage(*state, r); });
    server.setBuiltin(kTopicRole, "POST", kTopic, [](const Request &) {
        return Reply::json(QVariantMap{
            {"topic", QVariantMap{{"topicCode", "T001"},
                                  {"topicContent", QStringLiteral("新学期开始了，您希望快播在上学、放学路上提醒哪些安全事项？")}}}});
    });
    server.setBuiltin(kSendRole, "POST", kSend, [state](const Request &r) { return add(*state, r); });
    server.setBuiltin(kPublishPendingRole, "POST", kPublishPending, [state](const Request &) { return publish(*state); });
}

} // namespace devserver
