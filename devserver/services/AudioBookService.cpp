/*
 * Serves a book catalogue that is built once and then only read. load turns the JSON data into
 * finished books and a chapter index; install shares the result as a const object among the
 * handlers, which therefore need no lock. bookList filters, sorts and cuts a copy of the books,
 * bookDetail adds the chapters to one book, and the text of a chapter comes only from the index.
 * Both book replies pass through bookRow, which names the finished flag as each reply needs it.
 */
#include "devserver/services/AudioBookService.h"

#include "devserver/DevServer.h"
#include "devserver/Request.h"
#include "devserver/services/ServiceData.h"

#include <algorithm>
#include <memory>

namespace devserver {

namespace {

constexpr char kBookRoot[] = "/velt_book/";

// Each chapter is held twice: without its text inside its book, and with it in the index, so book
// details stay small.
struct BookCatalogue {
    QVariantList tree;
    QList<QVariantMap> books;           // the list fields, "chapters" as [chapter objects]
    QMap<QString, QVariantMap> chapters; // by chapterCode, with chapterContent
};

QString chapterText(const QString &book, int n, const QString &name)
{
    // The text is generated from the names and numbers alone, so a chapter reads the same after
    // every start.
    QString text = QStringLiteral("%1 第%2章 %3\n\n").arg(book).arg(n).arg(name);
    for (int i = 0; i < 6; ++i)
        text += QStringLiteral("这是%1第%2章的正文，第%3段。故事慢慢往下讲，孩子们安静地听。\n").arg(book).arg(n).arg(i + 1);
    return text;
}

std::shared_ptr<BookCatalogue> load(const ServiceData &data)
{
    auto catalogue = std::make_shared<BookCatalogue>();
    const QVariantMap root = data.load(QStringLiteral("book/audiobooks.json")).toMap();
    catalogue->tree = root.value("categories").toList();
    // Counts across all books, not per book, so the audio files rotate through chapter-01 to
    // chapter-10 and the eleventh chapter overall gets chapter-01 again.
    int audio = 0;
    auto add = [&](QVariantMap book, const QStringList &chapterNames) {
        const QString code = book.value("bookCode").toString();
        QVariantList chapters;
        for (int i = 0; i < chapterNames.size(); ++i) {
            // The first chapter of book F001 becomes "F001-C01".
            const QString chapterCode = QStringLiteral("%1-C%2").arg(code).arg(i + 1, 2, 10, QLatin1Char('0'));
            QVariantMap chapter{{"chapterCode", chapterCode},
                                {"chapterName", chapterNames[i]},
                                {"bookCode", code},
                                {"audioUrl", QStringLiteral("upload/audio/chapter-%1.mp3").arg(audio % 10 + 1, 2, 10, QLatin1Char('0'))},
                                {"clickNum", 10 * (i + 1)},
                                {"isfree", 1}};
            ++audio;
            // The order matters: the list takes its copy before the text is added, and the same
            // object then goes into the index with it.
            chapters.append(chapter);
            chapter.insert("chapterContent", chapterText(book.value("bookName").toString(), i + 1, chapterNames[i]));
            catalogue->chapters.insert(chapterCode, chapter);
        }
        book.insert("chapters", chapters);
        book.insert("chapterCount", chapters.size());
        // Image names use the code in lower case: F001 gives "upload/images/f001-300x400.png".
        book.insert("imgUrl", QStringLiteral("upload/images/%1-300x400.png").arg(code.toLower()));
        book.insert("pollingImgUrl", QStringLiteral("upload/images/%1-banner-750x300.png").arg(code.toLower()));
        book.insert("bookNum", QStringLiteral("ISBN-%1").arg(code));
        book.insert("discount", 0);
        book.insert("integral", 0);
        // Integer division, so 99 clicks give 9.
        book.insert("searchNum", book.value("clickNum").toInt() / 10);
        catalogue->books.append(book);
    };
    for (const QVariant &b : root.value("books").toList()) {
        QVariantMap book = b.toMap();
        // take() removes the plain names from the book, and add() puts full chapter objects under
        // the same key.
        const QStringList names = book.take("chapters").toStringList();
        add(book, names);
    }
    const QVariantMap fill = root.value("fill").toMap();
    // Without a "fill" entry the count reads as 0 and no numbered books are made. Book 1 becomes
    // F001 with isSend 1, 99 clicks and the date 2024-02-01; book 12 wraps round to 2024-01-01.
    for (int i = 1; i <= fill.value("count").toInt(); ++i) {
        // The name in the data is a pattern whose %1 takes the number.
        const QString name = fill.value("bookName").toString().arg(i);
        add(QVariantMap{{"bookCode", QStringLiteral("F%1").arg(i, 3, 10, QLatin1Char('0'))},
                        {"bookName", name},
                        {"author", fill.value("author")},
                        {"publisher", QStringLiteral("安澜少儿出版社")},
                        {"categoryCode", fill.value("categoryCode")},
                        {"categoryName", fill.value("categoryName")},
                        {"isSend", i % 2},
                        {"clickNum", 100 - i},
                        {"publishTime", QStringLiteral("2024-%1-01").arg(i % 12 + 1, 2, 10, QLatin1Char('0'))},
                        {"introduction", QStringLiteral("%1：一个睡前小故事。").arg(name)}},
            {QStringLiteral("睡前故事")});
    }
    return catalogue;
}

// A book as a list row: no chapters, the finished flag under the list's spelling.
QVariantMap bookRow(const QVariantMap &book, const char *flagKey)
{
    QVariantMap out = book;
    // "recommend" only selects books for bookList and is not sent.
    out.remove("chapters");
    out.remove("recommend");
    const QVariant flag = out.take("isSend");
    out.insert(QLatin1String(flagKey), flag);
    return out;
}

Reply bookList(const BookCatalogue &c, const Request &r)
{
    // A copy, because the branches below reorder and shorten it while the catalogue is shared by
    // all requests.
    QList<QVariantMap> books = c.books;
    const bool paged = !ServiceData::field(r, "pageNumber").isEmpty();
    const QString category = ServiceData::field(r, "categoryCode");
    // The first selector that applies wins and the rest are ignored, so bestSeller=1 together with
    // a categoryCode ranks the books of every category.
    if (ServiceData::field(r, "bestSeller") == "1") {
        // Stable, so books with equal clicks keep the catalogue's order and do not move between
        // pages.
        std::stable_sort(books.begin(), books.end(), [](const QVariantMap &a, const QVariantMap &b) {
            return a.value("clickNum").toInt() > b.value("clickNum").toInt();
        });
    } else if (ServiceData::field(r, "newPublish") == "1") {
        std::stable_sort(books.begin(), books.end(), [](const QVariantMap &a, const QVariantMap &b) {
            // Compared as text, which follows time order for zero-padded dates such as
            // "2024-02-01".
            return a.value("publishTime").toString() > b.value("publishTime").toString();
        });
    } else if (ServiceData::field(r, "isrecommend") == "1") {
        books.erase(std::remove_if(books.begin(), books.end(), [](const QVariantMap &b) { return !b.value("recommend").toBool(); }),
                    books.end());
    } else if (!category.isEmpty()) {
        books.erase(std::remove_if(books.begin(), books.end(),
                                   [&](const QVariantMap &b) { return b.value("categoryCode").toString() != category; }),
                    books.end());
    } else {
        // Without any selector the answer is no rows and a total of 0, not the whole catalogue.
        books.clear();
    }
    // Taken before the cut, so a client can work out the number of pages.
    const int total = books.size();
    if (paged) {
        // Page numbers below 1 or not numeric count as page 1. Page 3 of size 10 starts at index
        // 20, and a page past the end has no rows.
        const int page = std::max(1, ServiceData::field(r, "pageNumber").toInt());
        int size = ServiceData::field(r, "pageSize").toInt();
        if (size <= 0)
            size = 10;
        books = books.mid((page - 1) * size, size);
    } else {
        books = books.mid(0, 6); // the home shows two rows of three
    }
    QVariantList rows;
    for (const QVariantMap &b : books)
        rows.append(bookRow(b, paged ? "isend" : "isSend"));
    return Reply::json(QVariantMap{{"rows", rows}, {"total", total}});
}

Reply bookDetail(const BookCatalogue &c, const Request &r)
{
    const QString code = ServiceData::field(r, "bookCode");
    for (int i = 0; i < c.books.size(); ++i) {
        if (c.books[i].value("bookCode").toString() != code)
            continue;
        QVariantMap out = bookRow(c.books[i], "isend");
        // bookRow has removed the chapters, so they are put back from the catalogue, still without
        // their text.
        out.insert("chapters", c.books[i].value("chapters"));
        if (i == 0)
            out.insert("collectionCode", QStringLiteral("COL-%1").arg(code));
        return Reply::json(out);
    }
    return Reply::json(QVariantMap{});
}

Reply chapter(const BookCatalogue &c, const Request &r)
{
    // value() gives an empty map for an unknown code, which becomes {}.
    return Reply::json(c.chapters.value(ServiceData::field(r, "chapterCode")));
}

} // namespace

void AudioBookService::install(DevServer &server, const ServiceData &data)
{
    // Each handler below copies this pointer and so keeps the catalogue alive after install
    // returns.
    const std::shared_ptr<const BookCatalogue> c = load(data);
    const QString root = QString::fromLatin1(kBookRoot);
    server.setBuiltin("book", "GET", root + "book/getBookListToInterface.action",
                      [c](const Request &r) { return bookList(*c, r); });
    server.setBuiltin("book", "GET", root + "category/getBookCategoryListToInterface.action",
                      [c](const Request &) { return Reply::json(c->tree); });
    server.setBuiltin("book", "GET", root + "book/getBookAndChapterToInterface.action",
                      [c](const Request &r) { return bookDetail(*c, r); });
    server.setBuiltin("book", "GET", root + "book/getChapterContentToInterface.action",
                      [c](const Request &r) { return chapter(*c, r); });
}

} // namespace devserver
