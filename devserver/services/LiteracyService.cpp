/*
 * Answers the three literacy lookups from one list of character objects. The list is loaded from
 * the data folder once, when the service is installed, and each handler keeps a copy; the reply
 * builders depend only on that list and one request field, so they can be called without a server.
 */
#include "devserver/services/LiteracyService.h"

#include "devserver/DevServer.h"
#include "devserver/services/LiteracyEndpoints.h"
#include "devserver/services/ServiceData.h"

namespace devserver {

namespace {

// The word row of a column's list, from a character's detail.
QVariantMap wordRow(const QVariantMap &word, const QString &columnId)
{
    return {{"WORDTYPE", word.value("wordType")},
            {"WORD", word.value("word")},
            {"WORDPRONUNCIATION1CODE", word.value("wordPronunciation1Code")},
            {"WORDPRONUNCIATION2CODE", word.value("wordPronunciation2Code")},
            {"COLUMNS_NAME", QStringLiteral("识字卡片")},
            {"MODIFYTIME", word.value("modifyTime")},
            {"CREATETIME", word.value("createTime")},
            {"WORDSORT", word.value("wordSort")},
            {"CREATEUSERNAMECN", word.value("createUserNameCn")},
            {"UPDATEUSERNAMECN", word.value("updateUserNameCn")},
            {"COLUMNSCODE", columnId},
            {"WORDCODE", word.value("wordCode")}};
}

} // namespace

QVariantList LiteracyService::words(const ServiceData &data)
{
    // Data of another shape turns into an empty map or list here, so the routes still answer.
    return data.load(QString::fromLatin1(LiteracyEndpoints::kWordsFile)).toMap().value("words").toList();
}

Reply LiteracyService::listReply(const QVariantList &words, const QString &columnId)
{
    QVariantList rows;
    for (const QVariant &word : words)
        rows.append(wordRow(word.toMap(), columnId));
    return Reply::json(QVariantMap{{"rows", rows}, {"total", rows.size()}});
}

Reply LiteracyService::detailReply(const QVariantList &words, const QString &wordCode)
{
    // The first object with the code wins and is sent whole, unlike the list, which sends only
    // selected fields under upper-case keys.
    for (const QVariant &word : words)
        if (word.toMap().value("wordCode").toString() == wordCode)
            return Reply::json(word);
    return Reply::json(QVariantMap{{"error", "no such word"}, {"wordCode", wordCode}}, 404);
}

Reply LiteracyService::searchReply(const QVariantList &words, const QString &wanted)
{
    QVariantList found;
    // An empty request field matches nothing, not even a character object whose word is missing
    // and so also reads as empty.
    for (const QVariant &word : words)
        if (!wanted.isEmpty() && word.toMap().value("word").toString() == wanted)
            found.append(word);
    return Reply::json(found);
}

void LiteracyService::install(DevServer &server, const ServiceData &data)
{
    using namespace LiteracyEndpoints;
    // Read once: later edits of the file show only after a new install. Capturing by value keeps
    // the list alive in the handlers after this call returns.
    const QVariantList all = words(data);
    server.setBuiltin(kRole, "GET", kList, [all](const Request &r) {
        return listReply(all, ServiceData::field(r, "columnId"));
    });
    server.setBuiltin(kRole, "GET", kDetail, [all](const Request &r) {
        return detailReply(all, ServiceData::field(r, "wordCode"));
    });
    server.setBuiltin(kRole, "GET", kSearch, [all](const Request &r) {
        return searchReply(all, ServiceData::field(r, "word"));
    });
}

} // namespace devserver
