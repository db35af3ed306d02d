/*
 * Turns decoded replies of the audio-book server into book and chapter records. The list replies
 * go through rowsOf() and listBook(), with ListKind choosing the keys; detail() and
 * chapterContent() read the top-level object directly. These paths share replyText(), which
 * decides when a text counts as missing, so a change there reaches all four replies. No state is
 * kept between calls; the address helpers only join a server base to a path from a record.
 */
#include "model/BookReplies.h"

#include "model/JsonValue.h"
#include "model/MediaPath.h"

#include <QVariantMap>

namespace {

// Rules out containers as well as null and absent values, so a list or object sent where text is
// expected counts as missing.
bool isScalar(const QVariant &value)
{
    if (!JsonValue::isSet(value))
        return false;
    const int type = value.typeId();
    return type != QMetaType::QVariantMap && type != QMetaType::QVariantList && type != QMetaType::QVariantHash
        && type != QMetaType::QStringList;
}

// The text of a key, or a null text (unset) when the key is missing or not a scalar.
QString replyText(const QVariantMap &map, const char *key)
{
    const QVariant value = map.value(QLatin1String(key));
    if (!isScalar(value))
        return QString();
    QString text = JsonValue::text(value);
    // Null means unset in these records, so a key that was sent with empty text must give empty
    // but non-null text; callers can then tell the two apart with isNull().
    if (text.isNull())
        text = QStringLiteral("");
    return text;
}

// Unlike the texts, a missing key and a sent 0 cannot be told apart afterwards: both give 0.
qint64 intOf(const QVariantMap &map, const char *key)
{
    const QVariant value = map.value(QLatin1String(key));
    return isScalar(value) ? JsonValue::intValue(value) : 0;
}

// An empty map stands in for anything else, so rowsOf() finds no "rows" in it and needs no check
// of its own.
QVariantMap objectOf(const QVariant &value)
{
    return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

QVariantList rowsOf(const QVariant &reply)
{
    const QVariant rows = objectOf(reply).value(QStringLiteral("rows"));
    return rows.typeId() == QMetaType::QVariantList ? rows.toList() : QVariantList();
}

enum class ListKind { Home, Paged };

std::shared_ptr<BookListenModel> listBook(const QVariantMap &m, ListKind kind)
{
    auto book = std::make_shared<BookListenModel>();
    book->setAuthor(replyText(m, "author"));
    book->setBookCode(replyText(m, "bookCode"));
    book->setBookName(replyText(m, "bookName"));
    book->setCategoryCode(replyText(m, "categoryCode"));
    book->setCategoryName(replyText(m, "categoryName"));
    book->setImgUrl(replyText(m, "imgUrl"));
    book->setIntroduction(replyText(m, "introduction"));
    book->setPublisher(replyText(m, "publisher"));
    book->setChapterCount(intOf(m, "chapterCount"));
    book->setClickNum(intOf(m, "clickNum"));
    book->setDiscount(intOf(m, "discount"));
    book->setIntegral(intOf(m, "integral"));
    // Map keys are case-sensitive and the finished flag is spelled differently in the two list
    // forms; reading it under the other form's key would give 0. The home form also carries four
    // fields that a paged row leaves at their defaults.
    if (kind == ListKind::Home) {
        book->setBookNum(replyText(m, "bookNum"));
        book->setPollingImgUrl(replyText(m, "pollingImgUrl"));
        book->setPublishTime(replyText(m, "publishTime"));
        book->setSearchNum(intOf(m, "searchNum"));
        book->setIsSend(intOf(m, "isSend"));
    } else {
        book->setIsSend(intOf(m, "isend"));
    }
    return book;
}

BookReplies::BookList list(const QVariant &reply, ListKind kind)
{
    BookReplies::BookList books;
    for (const QVariant &row : rowsOf(reply)) {
        // A row that is not an object is skipped, so the result can be shorter than "rows".
        if (row.typeId() == QMetaType::QVariantMap)
            books.append(listBook(row.toMap(), kind));
    }
    return books;
}

} // namespace

BookReplies::BookList BookReplies::homeList(const QVariant &reply)
{
    return list(reply, ListKind::Home);
}

BookReplies::BookList BookReplies::pagedList(const QVariant &reply)
{
    return list(reply, ListKind::Paged);
}

// An object without the expected keys still gives a book, with its fields unset; a null result
// says only that the reply was no object.
std::shared_ptr<BookListenModel> BookReplies::detail(const QVariant &reply)
{
    if (reply.typeId() != QMetaType::QVariantMap)
        return nullptr;
    const QVariantMap m = reply.toMap();
    auto book = std::make_shared<BookListenModel>();
    book->setAuthor(replyText(m, "author"));
    book->setBookCode(replyText(m, "bookCode"));
    book->setBookName(replyText(m, "bookName"));
    book->setBookNum(replyText(m, "bookNum"));
    book->setChapterCount(intOf(m, "chapterCount"));
    book->setDiscount(intOf(m, "discount"));
    book->setImgUrl(replyText(m, "imgUrl"));
    book->setIntegral(intOf(m, "integral"));
    book->setIntroduction(replyText(m, "introduction"));
    book->setPublishTime(replyText(m, "publishTime"));
    book->setPublisher(replyText(m, "publisher"));
    if (m.contains(QStringLiteral("collectionCode")))
        book->setCollectionCode(replyText(m, "collectionCode"));
    book->setIsSend(intOf(m, "isend"));
    const QVariant chapters = m.value(QStringLiteral("chapters"));
    if (chapters.typeId() == QMetaType::QVariantList) {
        for (const QVariant &row : chapters.toList()) {
            // A skipped row moves the later chapters up, so an index in chaptersArray() can differ
            // from the row's index in the reply.
            if (row.typeId() != QMetaType::QVariantMap)
                continue;
            const QVariantMap c = row.toMap();
            auto chapter = std::make_shared<ChapterModel>();
            chapter->setAudioUrl(replyText(c, "audioUrl"));
            chapter->setBookCode(replyText(c, "bookCode"));
            chapter->setChapterCode(replyText(c, "chapterCode"));
            chapter->setChapterName(replyText(c, "chapterName"));
            chapter->setClickNum(intOf(c, "clickNum"));
            chapter->setIsfree(intOf(c, "isfree"));
            book->chaptersArray().append(chapter);
        }
    }
    return book;
}

// The record holds no bookCode, clickNum or isfree, so copying it whole over a chapter from
// detail() would lose those.
std::shared_ptr<ChapterModel> BookReplies::chapterContent(const QVariant &reply)
{
    if (reply.typeId() != QMetaType::QVariantMap)
        return nullptr;
    const QVariantMap m = reply.toMap();
    auto chapter = std::make_shared<ChapterModel>();
    chapter->setAudioUrl(replyText(m, "audioUrl"));
    chapter->setChapterCode(replyText(m, "chapterCode"));
    chapter->setChapterContent(replyText(m, "chapterContent"));
    chapter->setChapterName(replyText(m, "chapterName"));
    return chapter;
}

QString BookReplies::coverAddress(const QString &base, const BookListenModel &book)
{
    return MediaPath::always(base, book.imgUrl());
}

QString BookReplies::bannerAddress(const QString &base, const BookListenModel &book)
{
    return MediaPath::always(base, book.pollingImgUrl());
}

QString BookReplies::audioAddress(const QString &base, const ChapterModel &chapter)
{
    return MediaPath::always(base, chapter.audioUrl());
}
