#pragma once

#include "model/BookListenModel.h"
#include "model/ChapterModel.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class DOVDataBase;

// What each audio-book event writes into tsct (chapters) and tsct_book (books). Rows are
// never deleted: un-collecting and removing a download only set flags to "N". `plan` is
// the rule alone, from what the tables hold now; `perform` reads the tables, plans and
// writes.
class BookTableWrites {
public:
    enum class Event {
        ReaderOpened,        // the reader opens on the chapter at list position `index`
        ReaderCollect,       // collect in the reader
        DetailCollect,       // the detail page's collect button
        ReaderDownloadDone,  // a chapter download completes in the reader
        DetailDownloadDone,  // a chapter download completes on the detail page
        ClearCollections,    // "我的": clear or delete collected books
        ClearDownloads,      // "我的": clear or delete downloaded books
        ClearHistory,        // "我的": clear or delete the reading history
    };

    // What the tables hold for the book and the chapter of the event.
    struct Rows {
        std::optional<QString> bookIsCollect;     // set when the book's row exists
        std::optional<QString> chapterIsCollect;  // set when the chapter's row exists
        std::optional<QString> chapterIsDownload; // set with chapterIsCollect
        QStringList collectedChapters;            // the book's chapters with isCollect 'Y'
        QStringList downloadedChapters;           // the book's chapters with isDownload 'Y'
    };

    struct Write {
        enum class Op { InsertBook, InsertChapter, BookCollect, BookDownload, BookRead, ChapterCollect, ChapterDownload };
        Op op;
        QString isCollect;  // InsertBook, InsertChapter; the flag of BookCollect, ChapterCollect
        QString isDownload; // InsertBook, InsertChapter; the flag of BookDownload, ChapterDownload
        QString isRead;     // InsertBook, BookRead
        qint64 readCount = 0;
        QString chapterCode; // ChapterCollect, ChapterDownload of a listed chapter; empty: the event's
        bool operator==(const Write &) const = default;
    };

    struct Plan {
        QList<Write> writes;
        bool alreadyCollected = false; // the reader's collect of a collected chapter ("已收藏")
    };

    static Plan plan(Event event, const Rows &rows, qint64 index);
    static Rows rowsOf(DOVDataBase &db, const QString &bookCode, const QString &chapterCode);
    // Plans from the tables and writes. `chapter` may be null for the events without one.
    static Plan perform(DOVDataBase &db, Event event, const BookListenModel &book, const ChapterModel *chapter,
                        qint64 index = 0);
};
