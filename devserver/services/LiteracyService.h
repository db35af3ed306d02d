#pragma once

#include "devserver/Reply.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace devserver {

class DevServer;
class ServiceData;

// The literacy characters of the education server (paths in LiteracyEndpoints.h), read from
// education/literacy/words.json in the data folder: {"templateWidth": 600, "words": [one
// word-detail object per character, with its "moduleName"]}.
//
//   GET list    columnId ... -> {"rows": [one word row per character, upper-case keys,
//               COLUMNSCODE the columnId asked], "total": N}; every demo column holds
//               the same characters
//   GET detail  wordCode -> the character's detail object; an unknown code 404
//   GET search  word -> a bare array of the details of that character (with "word",
//               "moduleName", "wordCode", "columnsCode"); [] when none
class LiteracyService {
public:
    static void install(DevServer &server, const ServiceData &data);

    // The demo characters' detail objects, in file order (empty when the file is missing).
    static QVariantList words(const ServiceData &data);
    // The replies themselves, for tests that answer a route with a delay of their own.
    static Reply listReply(const QVariantList &words, const QString &columnId);
    static Reply detailReply(const QVariantList &words, const QString &wordCode);
    static Reply searchReply(const QVariantList &words, const QString &word);
};

} // namespace devserver
