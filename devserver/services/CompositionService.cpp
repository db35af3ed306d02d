/*
 * Serves the composition contest: the event, its experts, four HTML pages and the users'
 * questions. The event, the experts and the users' names are read once at installation and copied
 * into the handlers, so later edits of the files do not show. The questions are the only state
 * that changes; asking appends to a CompositionState which the listing handler reads under the
 * same mutex.
 */
#include "devserver/services/CompositionService.h"

#include "devserver/DevServer.h"
#include "devserver/services/CompositionEndpoints.h"
#include "devserver/services/ServiceData.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <memory>

namespace devserver {

namespace {

constexpr qint64 kFirstCompositionTime = 1796083200000; // 2026-12-01 00:00:00 UTC

// One instance is shared by the asking and the listing handler; the mutex guards both the
// questions and the counter.
struct CompositionState {
    QMutex mutex;
    QHash<QString, QVariantList> questions; // by user code, oldest first
    // Runs across all users, so a message code is unique in the whole service and not just within
    // one user's list.
    int next = 1;
};

// The demo users' full names by user code.
QHash<QString, QString> realNames(const ServiceData &data)
{
    QHash<QString, QString> names;
    for (const QVariant &u : data.load(QStringLiteral("demo-users.json")).toMap().value("users").toList()) {
        const QVariantMap user = u.toMap();
        names.insert(user.value("userCode").toString(), user.value("userRealName").toString());
    }
    return names;
}

// Checks the input before locking, so a refused question uses up no number. Blankness is judged on
// the trimmed text, but the length on the text as sent: exactly kMaxQuestionLength characters
// still pass, and the surrounding spaces are stored too.
Reply ask(CompositionState &state, const QString &name, const Request &r)
{
    using CompositionEndpoints::kMaxQuestionLength;
    const QString userCode = ServiceData::field(r, "userCode");
    const QString content = ServiceData::field(r, "content");
    if (userCode.isEmpty())
        return Reply::json(QVariantMap{{"result", 0}});
    if (content.trimmed().isEmpty() || content.size() > kMaxQuestionLength)
        return Reply::json(QVariantMap{{"result", 7}});
    QMutexLocker lock(&state.mutex);
    // The time is made from the number, not the clock, so it rises by an hour per question and is
    // the same on each run. The first question gets "M00001" and 1796083200000 + 3600000 =
    // 1796086800000.
    const int n = state.next++;
    state.questions[userCode].append(QVariantMap{{"messageCode", QStringLiteral("M%1").arg(n, 5, 10, QLatin1Char('0'))},
                                                 {"content", content},
                                                 {"createTime", kFirstCompositionTime + qint64(n) * 3600 * 1000},
                                                 {"userRealName", name},
                                                 {"userCode", userCode},
                                                 {"managerCode", ""},
                                                 {"flag", 0}});
    return Reply::json(QVariantMap{{"result", 1}});
}

// The body goes in as markup, so callers must escape plain text first. Passing both values to one
// arg() call replaces the markers in a single pass; with chained calls a "%2" inside the title
// would be taken for a marker.
Reply compositionPage(const QString &title, const QString &body)
{
    const QString html = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                                        "<meta name=\"viewport\" content=\"width=device-width\"><title>%1</title></head>"
                                        "<body style=\"font-family:sans-serif;padding:8px\"><h3>%1</h3>%2</body></html>")
                             .arg(title, body);
    return Reply::raw(html.toUtf8(), "text/html;charset=UTF-8");
}

} // namespace

void CompositionService::install(DevServer &server, const ServiceData &data)
{
    using namespace CompositionEndpoints;
    auto state = std::make_shared<CompositionState>();
    const QVariant event = data.load(QStringLiteral("mainsite/learning/composition-event.json"));
    const QVariant experts = data.load(QStringLiteral("mainsite/learning/composition-experts.json"));
    server.setBuiltin(kEventRole, "GET", kEvent, [event](const Request &) { return Reply::json(event.toMap()); });
    server.setBuiltin(kExpertsRole, "GET", kExperts, [experts](const Request &) { return Reply::json(experts.toList()); });
    server.setBuiltin(kQuestionsRole, "GET", kQuestions, [state](const Request &r) {
        QMutexLocker lock(&state->mutex);
        // value() gives an empty list for an unknown user without adding an entry, so the reply is
        // [] and the hash stays unchanged.
        return Reply::json(state->questions.value(ServiceData::field(r, "userCode")));
    });
    // The name table is built once, when the handler is created. A user code missing from it
    // stands in as the name. Although it is a GET, this request changes the stored questions.
    server.setBuiltin(kAskRole, "GET", kAsk, [state, names = realNames(data)](const Request &r) {
        const QString userCode = ServiceData::field(r, "userCode");
        return ask(*state, names.value(userCode, userCode), r);
    });
    // The three text pages each show one field of the event, escaped; a missing field gives an
    // empty paragraph.
    const QVariantMap e = event.toMap();
    server.setBuiltin(kPagesRole, "GET", kIntroPage, [e](const Request &) {
        return compositionPage(QStringLiteral("大赛详情"), QStringLiteral("<p>%1</p>").arg(e.value("eventContent").toString().toHtmlEscaped()));
    });
    server.setBuiltin(kPagesRole, "GET", kDemandPage, [e](const Request &) {
        return compositionPage(QStringLiteral("赛事安排"), QStringLiteral("<p>%1</p>").arg(e.value("eventDemand").toString().toHtmlEscaped()));
    });
    server.setBuiltin(kPagesRole, "GET", kFormPage, [e](const Request &) {
        return compositionPage(QStringLiteral("奖项设置"), QStringLiteral("<p>%1</p>").arg(e.value("examineForm").toString().toHtmlEscaped()));
    });
    // A fixed page: its button has type "button", so pressing it sends nothing.
    server.setBuiltin(kPagesRole, "GET", kSubmitPage, [](const Request &) {
        return compositionPage(QStringLiteral("提交作品"),
                    QStringLiteral("<form><p><input name=\"title\" placeholder=\"作品题目\" style=\"width:100%\"></p>"
                                   "<p><textarea name=\"text\" rows=\"8\" style=\"width:100%\"></textarea></p>"
                                   "<p><button type=\"button\">提交</button></p></form>"));
    });
}

} // namespace devserver
