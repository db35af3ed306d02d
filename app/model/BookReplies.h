#pragma once

#include "model/BookListenModel.h"
#include "model/ChapterModel.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

// The audio-book server's four replies as records. Texts are taken as sent (a missing key
// leaves the field unset, a number becomes its decimal text), integers are the integer value
// of a number or of the decimal number at the start of a text (else 0); a value of the wrong
// kind (null, a list, an object) is treated as missing. Anything that is not the expected
// shape gives no records.
class BookReplies {
public:
    using BookList = QList<std::shared_ptr<BookListenModel>>;

    // The home's three lists: object with "rows"; the finished flag under "isSend".
    static BookList homeList(const QVariant &reply);
    // The paged lists of a category, the best sellers or the new books: "rows"; "isend".
    static BookList pagedList(const QVariant &reply);
    // The book detail: one book at the top level with "chapters"; "isend"; collectionCode
    // only when present. Null for a reply that is not an object.
    static std::shared_ptr<BookListenModel> detail(const QVariant &reply);
    // A chapter's text: one chapter object. Null for a reply that is not an object.
    static std::shared_ptr<ChapterModel> chapterContent(const QVariant &reply);

    // Where a book's cover, banner and a chapter's audio are: the server's base and the
    // path, joined always (an empty path gives the base alone).
    static QString coverAddress(const QString &base, const BookListenModel &book);
    static QString bannerAddress(const QString &base, const BookListenModel &book);
    static QString audioAddress(const QString &base, const ChapterModel &chapter);
};
