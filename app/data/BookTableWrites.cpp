/*
 * Turns an audio-book event into table writes in three steps: rowsOf takes a snapshot of the
 * tables, plan derives a list of writes from that snapshot alone, and perform carries them out in
 * list order. plan touches no database, so a rule can be checked with a hand-made Rows. The
 * returned Plan tells the caller what was decided, including a collect that was already in place.
 */
#include "data/BookTableWrites.h"

#include "data/DOVDataBase.h"

namespace {

using Write = BookTableWrites::Write;
using Op = Write::Op;

const QString Y = QStringLiteral("Y");
const QString N = QStringLiteral("N");

Write insertBook(const QString &collect, const QString &download, const QString &read, qint64 readCount)
{
    return Write{Op::InsertBook, collect, download, read, readCount, {}};
}

} // namespace

// index counts from 0 while the stored readCount counts from 1, so opening the chapter at index 4
// stores 5. An unset optional means that the row is missing and selects an insert instead of an
// update.
BookTableWrites::Plan BookTableWrites::plan(Event event, const Rows &rows, qint64 index)
{
    Plan result;
    auto &w = result.writes;
    const bool bookExists = rows.bookIsCollect.has_value();
    const bool chapterExists = rows.chapterIsCollect.has_value();
    switch (event) {
    case Event::ReaderOpened:
        if (bookExists)
            w << Write{Op::BookRead, {}, {}, Y, index + 1, {}};
        else
            w << insertBook(N, N, Y, index + 1);
        break;
    case Event::ReaderCollect:
        // The book's flag is the collect state every star shows and 我的→收藏 lists.
        result.alreadyCollected = bookExists && *rows.bookIsCollect == Y;
        // Nothing is written for a book already collected, even when this chapter's own flag is
        // not Y.
        if (result.alreadyCollected)
            break;
        if (!chapterExists)
            w << Write{Op::InsertChapter, Y, N, {}, 0, {}};
        else if (*rows.chapterIsCollect != Y)
            w << Write{Op::ChapterCollect, Y, {}, {}, 0, {}};
        if (!bookExists)
            w << insertBook(Y, N, Y, index + 1);
        else
            w << Write{Op::BookCollect, Y, {}, {}, 0, {}};
        break;
    case Event::DetailCollect:
        // This event toggles: a missing book is inserted as collected but unread with count 0, a
        // collected one is cleared, and another one is set. Collecting again does not bring back
        // the chapter flags cleared earlier.
        if (!bookExists) {
            w << insertBook(Y, N, N, 0);
        } else if (*rows.bookIsCollect == Y) {
            // Un-collected: no chapter of it stays collected where the book is not.
            for (const QString &code : rows.collectedChapters)
                w << Write{Op::ChapterCollect, N, {}, {}, 0, code};
            w << Write{Op::BookCollect, N, {}, {}, 0, {}};
        } else {
            w << Write{Op::BookCollect, Y, {}, {}, 0, {}};
        }
        break;
    case Event::ReaderDownloadDone:
    case Event::DetailDownloadDone:
        // With index 2 and neither row present, the reader inserts the chapter as N, Y and the
        // book as N, Y, Y with count 3. The detail page inserts the same chapter, but the book as
        // unread with count 0.
        if (!chapterExists)
            w << Write{Op::InsertChapter, N, Y, {}, 0, {}};
        else if (rows.chapterIsDownload.value_or(N) != Y)
            w << Write{Op::ChapterDownload, {}, Y, {}, 0, {}};
        if (bookExists)
            w << Write{Op::BookDownload, {}, Y, {}, 0, {}};
        else if (event == Event::ReaderDownloadDone)
            w << insertBook(N, Y, Y, index + 1);
        else
            w << insertBook(N, Y, N, 0);
        break;
    case Event::ClearCollections:
        for (const QString &code : rows.collectedChapters)
            w << Write{Op::ChapterCollect, N, {}, {}, 0, code};
        w << Write{Op::BookCollect, N, {}, {}, 0, {}};
        break;
    case Event::ClearDownloads:
        for (const QString &code : rows.downloadedChapters)
            w << Write{Op::ChapterDownload, {}, N, {}, 0, code};
        w << Write{Op::BookDownload, {}, N, {}, 0, {}};
        break;
    case Event::ClearHistory:
        // Only the read flag and the count are reset; collect and download flags stay as they are.
        w << Write{Op::BookRead, {}, {}, N, 0, {}};
        break;
    }
    return result;
}

// Existence and flag travel in one optional, so a NULL flag column is turned into N to keep the
// row counted as present. An empty chapterCode leaves both chapter fields unset, which plan treats
// as a missing chapter row.
BookTableWrites::Rows BookTableWrites::rowsOf(DOVDataBase &db, const QString &bookCode, const QString &chapterCode)
{
    Rows rows;
    if (const auto book = db.selectBookModelByBookCode(bookCode))
        rows.bookIsCollect = book->isCollect().isNull() ? N : book->isCollect();
    if (!chapterCode.isEmpty()) {
        if (const auto chapter = db.selectChapterModelByChapterCode(chapterCode)) {
            rows.chapterIsCollect = chapter->isCollect().isNull() ? N : chapter->isCollect();
            rows.chapterIsDownload = chapter->isDownload().isNull() ? N : chapter->isDownload();
        }
    }
    for (const auto &c : db.selectChapterModelsCollectWithBookCode(bookCode))
        rows.collectedChapters << c->chapterCode();
    for (const auto &c : db.selectChapterModelsDownloadWithBookCode(bookCode))
        rows.downloadedChapters << c->chapterCode();
    return rows;
}

BookTableWrites::Plan BookTableWrites::perform(DOVDataBase &db, Event event, const BookListenModel &book,
                                               const ChapterModel *chapter, qint64 index)
{
    const Rows rows = rowsOf(db, book.bookCode(), chapter ? chapter->chapterCode() : QString());
    const Plan result = plan(event, rows, index);
    for (const Write &w : result.writes) {
        ChapterModel target;
        if (chapter)
            target = *chapter;
        // A listed chapter borrows the event chapter's other fields; that does no harm because the
        // flag updates use only the code to find their rows.
        if (!w.chapterCode.isEmpty())
            target.setChapterCode(w.chapterCode);
        switch (w.op) {
        case Op::InsertBook:
            db.insertBookModel(book, w.isCollect, w.isDownload, w.isRead, w.readCount);
            break;
        case Op::InsertChapter:
            // Without a chapter, plan still sees a missing chapter row and may list this insert;
            // it is skipped here but stays in the returned Plan.
            if (chapter)
                db.insertChapterModel(*chapter, w.isCollect, w.isDownload);
            break;
        case Op::BookCollect:
            db.updateBookModelWithIscollect(book, w.isCollect);
            break;
        case Op::BookDownload:
            db.updateBookModelWithIsDownload(book, w.isDownload);
            break;
        case Op::BookRead:
            db.updateBookModel(book, w.isRead, w.readCount);
            break;
        case Op::ChapterCollect:
            if (chapter || !w.chapterCode.isEmpty())
                db.updateChapterModelWithIscollect(target, w.isCollect);
            break;
        case Op::ChapterDownload:
            if (chapter || !w.chapterCode.isEmpty())
                db.updateChapterModelWithIsDownload(target, w.isDownload);
            break;
        }
    }
    return result;
}
