// Audio-book replies into records: no input crashes, every list row that is an object gives
// one book, and the detail's chapters are never more than the reply's list.
#include "FuzzHome.h"

#include "model/BookReplies.h"
#include "model/JsonValue.h"

#include <QVariantMap>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::setUpOnce();
    const QVariant reply = JsonValue::parse(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    const auto home = BookReplies::homeList(reply);
    const auto paged = BookReplies::pagedList(reply);
    // Both readers are given the same reply, so they must agree on the number of books.
    if (home.size() != paged.size())
        std::abort();
    // Counts the expected books independently of the readers: rows of [{}, 3, {}] give 2, empty
    // objects included. If the reply is no object or its "rows" is no list, the count stays 0 and
    // both results must be empty.
    qsizetype objects = 0;
    if (reply.typeId() == QMetaType::QVariantMap) {
        const QVariant rows = reply.toMap().value(QStringLiteral("rows"));
        if (rows.typeId() == QMetaType::QVariantList)
            for (const QVariant &row : rows.toList())
                objects += row.typeId() == QMetaType::QVariantMap ? 1 : 0;
    }
    if (home.size() != objects)
        std::abort();
    const auto book = BookReplies::detail(reply);
    if (book) {
        const QVariant chapters = reply.toMap().value(QStringLiteral("chapters"));
        // An upper bound, not an equality, so the detail reader may drop chapters. With "chapters"
        // missing or not a list the bound is 0.
        if (book->chaptersArray().size() > (chapters.typeId() == QMetaType::QVariantList ? chapters.toList().size() : 0))
            std::abort();
        // The addresses are thrown away; the calls are made so that a crash on odd chapter values
        // shows.
        for (const auto &chapter : book->chaptersArray())
            BookReplies::audioAddress(QStringLiteral("http://h/"), *chapter);
        BookReplies::coverAddress(QStringLiteral("http://h/"), *book);
    }
    if (const auto chapter = BookReplies::chapterContent(reply))
        (void)chapter->chapterContent().size();
    return 0;
}
