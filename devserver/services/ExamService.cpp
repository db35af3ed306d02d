/*
 * Serves the answer activities from one in-memory state that install fills from the demo data and
 * shares among the request handlers. A user's way through it is ordered: the paper list shows what
 * exists, an upload records the one score a paper can have, and a draw then reads that stored
 * score and adds its outcome to the same record. Later paper lists merge the record back in. The
 * handlers lock the state's mutex around their access to the shared lists and results; pictures
 * are computed from the request path alone and need no state.
 */
#include "devserver/services/ExamService.h"

#include "devserver/DevServer.h"
#include "devserver/services/DemoPng.h"
#include "devserver/services/ExamEndpoints.h"
#include "devserver/services/Refusal.h"
#include "devserver/services/ServiceData.h"

#include <QCryptographicHash>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <memory>

namespace devserver {

namespace {

// One user's record for one paper. It comes into being with the upload, so its presence means the
// paper was answered; awardNum stays empty unless a draw was won.
struct Result {
    double score = 0;
    bool drawn = false;
    bool won = false;
    QString awardNum;
};

// The subjects, papers and draws are filled before any handler is registered and only read
// afterwards. The results and draw counts change with requests, under the mutex.
struct ExamState {
    QMutex mutex;
    QVariantList subjects;     // with "history": true for the past ones
    QHash<QString, QVariantList> papers; // by subject code, in level order
    QVariantList draws;        // the fixed sequence: {"won", "awardNum", "awardContent"}
    QHash<QString, QHash<QString, Result>> results; // user code -> paper code -> result
    QHash<QString, int> drawCount; // by user code
    ExamService::ProfileLookup profiles;
};

Reply subjects(ExamState &state, const Request &r)
{
    const bool history = ServiceData::field(r, "isHistory") == QLatin1String("1");
    QVariantList out;
    QMutexLocker lock(&state.mutex);
    for (const QVariant &s : state.subjects) {
        QVariantMap subject = s.toMap();
        // take also removes the marker from this copy, so "history" does not appear in the reply.
        if (subject.take(QStringLiteral("history")).toBool() == history)
            out.append(subject);
    }
    return Reply::json(QVariantMap{{"result", out}});
}

// The paper of a subject with that code, or nothing.
QVariantMap findPaper(const ExamState &state, const QString &subjectCode, const QString &paperCode)
{
    for (const QVariant &p : state.papers.value(subjectCode))
        if (p.toMap().value("paperCode").toString() == paperCode)
            return p.toMap();
    return {};
}

Reply paperList(ExamState &state, const Request &r)
{
    const QString user = ServiceData::field(r, "userCode");
    const QString only = ServiceData::field(r, "paperCode");
    int flag = 0;
    QString province;
    if (!user.isEmpty()) {
        // The lookup runs before the mutex is taken, so code outside this state is not called with
        // the lock held.
        const QVariantMap profile = state.profiles ? state.profiles(user) : QVariantMap{};
        flag = profile.value("examOrganizationCode").toString().isEmpty() ? 1 : 0;
        province = profile.value("province").toString();
    }
    QVariantList out;
    QMutexLocker lock(&state.mutex);
    // Without a user this is empty, because upload refuses an empty user code and so no result is
    // stored under one.
    const QHash<QString, Result> mine = state.results.value(user);
    for (const QVariant &p : state.papers.value(ServiceData::field(r, "subjectCode"))) {
        QVariantMap paper = p.toMap();
        const QString code = paper.value("paperCode").toString();
        if (!only.isEmpty() && code != only)
            continue;
        const auto it = mine.constFind(code);
        if (it != mine.cend()) {
            paper.insert("scores", it->score);
            // A lost draw is reported as 0, while a paper not yet drawn has no "drawResult" at
            // all.
            if (it->drawn)
                paper.insert("drawResult", it->won ? 1 : 0);
            if (!it->awardNum.isEmpty())
                paper.insert("awardNum", it->awardNum);
        }
        out.append(paper);
    }
    return Reply::json(QVariantMap{{"flag", flag}, {"provinceCode", province}, {"papers", out}});
}

Reply upload(ExamState &state, const Request &r)
{
    const QString user = ServiceData::field(r, "userId");
    const QString code = ServiceData::field(r, "examinationPaperCode");
    bool number = false;
    const double score = ServiceData::field(r, "scores").toDouble(&number);
    if (user.isEmpty())
        return refusal(QStringLiteral("请先登录"));
    if (!number)
        return refusal(QStringLiteral("分数不正确"));
    // The lock is held from the duplicate check to the insert. Otherwise two uploads of the same
    // paper at once could both find no result and the second would overwrite the first.
    QMutexLocker lock(&state.mutex);
    const QVariantMap paper = findPaper(state, ServiceData::field(r, "subjectCode"), code);
    if (paper.isEmpty())
        return refusal(QStringLiteral("试卷不存在"));
    if (state.results.value(user).contains(code))
        return refusal(QStringLiteral("此卷您已答过，不能重复提交"));
    Result result;
    result.score = score;
    // A failing score is stored as well, so a failed paper cannot be uploaded again.
    state.results[user].insert(code, result);
    // The pass mark itself passes: with "passScores" 60, a score of 60 answers 1 and 59.5 answers
    // 2.
    const bool passed = score >= paper.value("passScores").toDouble();
    return Reply::json(QVariantMap{{"result", 1}, {"canDraw", passed ? 1 : 2}});
}

Reply draw(ExamState &state, const Request &r)
{
    const QString user = ServiceData::field(r, "userCode");
    const QString code = ServiceData::field(r, "paperCode");
    QMutexLocker lock(&state.mutex);
    const QVariantMap paper = findPaper(state, ServiceData::field(r, "subjectCode"), code);
    auto mine = state.results.find(user);
    if (paper.isEmpty() || mine == state.results.end() || !mine->contains(code))
        return refusal(QStringLiteral("请先提交答卷"));
    // A reference into the stored record, so the writes below are kept. It is valid here because
    // the lock stops other requests from changing the hash meanwhile.
    Result &result = (*mine)[code];
    // The pass is judged by the score kept at upload; the "scores" sent with the draw is not read.
    if (result.score < paper.value("passScores").toDouble())
        return refusal(QStringLiteral("未通过本关"));
    if (result.drawn)
        return refusal(QStringLiteral("本关已抽过奖"));
    if (state.draws.isEmpty())
        return refusal(QStringLiteral("奖品已抽完"));
    // Counted only after every refusal above, so a refused request uses up no entry. Losing draws
    // do count. Each user has a separate count and starts at the first entry.
    const int n = state.drawCount[user]++;
    const QVariantMap entry = state.draws.at(n % state.draws.size()).toMap();
    result.drawn = true;
    result.won = entry.value("won").toBool();
    if (!result.won)
        return Reply::json(QVariantMap{{"result", 1}, {"drawResult", 0}});
    // A second round through the sequence hands out new codes.
    const int round = n / int(state.draws.size());
    // With three entries, a user's fifth draw has n = 4: entry 1 in round 1, so its code gets the
    // suffix "-1". Draws in round 0 keep the plain code.
    result.awardNum = entry.value("awardNum").toString() + (round > 0 ? QStringLiteral("-%1").arg(round) : QString());
    return Reply::json(QVariantMap{{"result", 1}, {"drawResult", 1}, {"awardNum", result.awardNum},
                                   {"awardContent", entry.value("awardContent")}});
}

Reply picture(const Request &r)
{
    // Each name gets its own colours, so pictures are told apart on screen.
    const QByteArray hash = QCryptographicHash::hash(r.path.toUtf8(), QCryptographicHash::Md5);
    // Goes through quint8 because char may be signed and a colour part must lie in 0 to 255. Bytes
    // 0 to 2 make the first colour, 3 to 5 the second.
    const auto c = [&](int i) { return int(quint8(hash.at(i))); };
    return Reply::raw(DemoPng::gradient(200, 120, DemoPng::Rgb{c(0), c(1), c(2)}, DemoPng::Rgb{c(3), c(4), c(5)}),
                      "image/png");
}

} // namespace

void ExamService::install(DevServer &server, const ServiceData &data, ProfileLookup profiles)
{
    // Each handler that needs the state holds a shared pointer to it, so it outlives this function
    // for as long as one of them is registered.
    auto state = std::make_shared<ExamState>();
    state->profiles = std::move(profiles);
    const QVariantMap demo = data.load("cms/exam.json").toMap();
    state->subjects = demo.value("subjects").toList();
    const QVariantMap papers = demo.value("papers").toMap();
    for (auto it = papers.cbegin(); it != papers.cend(); ++it)
        state->papers.insert(it.key(), it.value().toList());
    state->draws = demo.value("draws").toList();

    server.setBuiltin(ExamEndpoints::kRole, "GET", ExamEndpoints::kSubjects,
                      [state](const Request &r) { return subjects(*state, r); });
    server.setBuiltin(ExamEndpoints::kRole, "GET", ExamEndpoints::kPapers,
                      [state](const Request &r) { return paperList(*state, r); });
    server.setBuiltin(ExamEndpoints::kRole, "POST", ExamEndpoints::kScoreUpload,
                      [state](const Request &r) { return upload(*state, r); });
    server.setBuiltin(ExamEndpoints::kRole, "POST", ExamEndpoints::kPassAward,
                      [state](const Request &r) { return draw(*state, r); });
    server.setBuiltin(ExamEndpoints::kRole, "GET", ExamEndpoints::kPictures, picture);
}

} // namespace devserver
