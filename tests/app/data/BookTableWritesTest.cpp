// What each audio-book event writes into tsct and tsct_book.
#include "DataBaseFixture.h"

#include "data/BookTableWrites.h"

namespace {

using Event = BookTableWrites::Event;
using Rows = BookTableWrites::Rows;
using Write = BookTableWrites::Write;
using Op = Write::Op;

// The arguments after the operation are the collect, download and read flags and the read count;
// the last field, a chapter code, stays empty for a book. The other operations in the table fill
// just the fields they change.
Write insertBook(const char *c, const char *d, const char *r, qint64 n) { return Write{Op::InsertBook, c, d, r, n, {}}; }

TEST(BookTableWritesTest, EachEventWritesTheRowsOfItsRule)
{
    // An unset flag means that the row does not exist, which is what separates an insert from an
    // update in the plans below. "N" means that the row is there with the flag off.
    Rows none;
    Rows bookOnly;
    bookOnly.bookIsCollect = "N";
    Rows bookCollected;
    bookCollected.bookIsCollect = "Y";
    Rows chapterPlain = bookOnly;
    chapterPlain.chapterIsCollect = "N";
    chapterPlain.chapterIsDownload = "N";
    // Starts from blank Rows instead of copying bookOnly, which gives a collected chapter whose
    // book has no row.
    Rows chapterCollectedNoBook;
    chapterCollectedNoBook.chapterIsCollect = "Y";
    chapterCollectedNoBook.chapterIsDownload = "N";
    Rows chapterDownloaded = bookOnly;
    chapterDownloaded.chapterIsCollect = "N";
    chapterDownloaded.chapterIsDownload = "Y";
    Rows chapterCollectedBookNot = bookOnly;
    chapterCollectedBookNot.chapterIsCollect = "Y";
    chapterCollectedBookNot.chapterIsDownload = "N";
    Rows chapterPlainBookCollected = chapterPlain;
    chapterPlainBookCollected.bookIsCollect = "Y";
    // The collected and downloaded lists hold different codes, so a plan that walked the wrong
    // list would show c3 in place of c1 and c2, or the reverse.
    Rows withLists = bookCollected;
    withLists.collectedChapters = QStringList{"c1", "c2"};
    withLists.downloadedChapters = QStringList{"c3"};

    // The writes are compared as an ordered list: where a plan touches both tables, the chapter
    // writes come before the book write. A chapter code is given just where the plan walks a list;
    // otherwise it is empty and the write concerns the event's own chapter. When the reader
    // collects, the book's flag decides: a collected book gives no writes and alreadyCollected,
    // even if the chapter's flag is "N". A download updates the book even when the chapter is
    // already marked.
    struct Case {
        const char *name;
        Event event;
        Rows rows;
        QList<Write> writes;
        bool alreadyCollected = false;
    } cases[] = {
        {"reader opens, book known", Event::ReaderOpened, bookOnly, {Write{Op::BookRead, {}, {}, "Y", 3, {}}}},
        {"reader opens, new book", Event::ReaderOpened, none, {insertBook("N", "N", "Y", 3)}},
        {"reader collects, nothing known", Event::ReaderCollect, none,
         {Write{Op::InsertChapter, "Y", "N", {}, 0, {}}, insertBook("Y", "N", "Y", 3)}},
        {"reader collects a known chapter", Event::ReaderCollect, chapterPlain,
         {Write{Op::ChapterCollect, "Y", {}, {}, 0, {}}, Write{Op::BookCollect, "Y", {}, {}, 0, {}}}},
        {"reader collects a collected chapter of a missing book", Event::ReaderCollect, chapterCollectedNoBook,
         {insertBook("Y", "N", "Y", 3)}},
        {"reader collects a collected chapter of an un-collected book", Event::ReaderCollect, chapterCollectedBookNot,
         {Write{Op::BookCollect, "Y", {}, {}, 0, {}}}},
        {"reader collects in a collected book", Event::ReaderCollect, chapterPlainBookCollected, {}, true},
        {"detail collect flips on", Event::DetailCollect, bookOnly, {Write{Op::BookCollect, "Y", {}, {}, 0, {}}}},
        {"detail collect flips off", Event::DetailCollect, bookCollected, {Write{Op::BookCollect, "N", {}, {}, 0, {}}}},
        {"detail un-collect clears the collected chapters", Event::DetailCollect, withLists,
         {Write{Op::ChapterCollect, "N", {}, {}, 0, "c1"}, Write{Op::ChapterCollect, "N", {}, {}, 0, "c2"},
          Write{Op::BookCollect, "N", {}, {}, 0, {}}}},
        {"detail collect of a new book", Event::DetailCollect, none, {insertBook("Y", "N", "N", 0)}},
        {"reader download, nothing known", Event::ReaderDownloadDone, none,
         {Write{Op::InsertChapter, "N", "Y", {}, 0, {}}, insertBook("N", "Y", "Y", 3)}},
        {"detail download, nothing known", Event::DetailDownloadDone, none,
         {Write{Op::InsertChapter, "N", "Y", {}, 0, {}}, insertBook("N", "Y", "N", 0)}},
        {"download of a known chapter", Event::DetailDownloadDone, chapterPlain,
         {Write{Op::ChapterDownload, {}, "Y", {}, 0, {}}, Write{Op::BookDownload, {}, "Y", {}, 0, {}}}},
        {"download of a downloaded chapter", Event::ReaderDownloadDone, chapterDownloaded,
         {Write{Op::BookDownload, {}, "Y", {}, 0, {}}}},
        {"clear collections", Event::ClearCollections, withLists,
         {Write{Op::ChapterCollect, "N", {}, {}, 0, "c1"}, Write{Op::ChapterCollect, "N", {}, {}, 0, "c2"},
          Write{Op::BookCollect, "N", {}, {}, 0, {}}}},
        {"clear downloads", Event::ClearDownloads, withLists,
         {Write{Op::ChapterDownload, {}, "N", {}, 0, "c3"}, Write{Op::BookDownload, {}, "N", {}, 0, {}}}},
        {"clear history", Event::ClearHistory, withLists, {Write{Op::BookRead, {}, {}, "N", 0, {}}}},
    };
    for (const Case &c : cases) {
        // The 2 passed here comes out as 3 wherever a reader event sets the read flag to "Y".
        // Books inserted from the detail page get "N" and 0 whatever is passed.
        const auto plan = BookTableWrites::plan(c.event, c.rows, 2);
        EXPECT_TRUE(plan.writes == c.writes) << c.name << ": " << plan.writes.size() << " writes";
        EXPECT_EQ(plan.alreadyCollected, c.alreadyCollected) << c.name;
    }
}

class BookTableWritesDataTest : public DataBaseFixture {};

// Through the tables: a download on the detail page, then the reader's collect and the
// reading history, then "我的" clears; each code keeps one row and flags only change.
TEST_F(BookTableWritesDataTest, EventsInTurnKeepOneRowPerCodeAndOnlyChangeFlags)
{
    // isSend 1 on the model is expected back as "1" in the isEnd column below.
    BookListenModel book;
    book.setBookCode("b1");
    book.setBookName("小熊");
    book.setIsSend(1);
    ChapterModel chapter;
    chapter.setChapterCode("c1");
    chapter.setBookCode("b1");
    chapter.setAudioUrl("upload/audio/chapter-01.mp3");

    // Both tables are empty, so this inserts a chapter row and a book row. The chapter has no text
    // yet, hence the null chapterContent expected below.
    BookTableWrites::perform(db(), Event::DetailDownloadDone, book, &chapter);
    EXPECT_EQ(rawRows("SELECT isCollect, isDownload, isRead, readCount, isEnd FROM tsct_book"),
              (QList<QVariantList>{{"N", "Y", "N", "0", "1"}}));
    EXPECT_EQ(rawRows("SELECT isCollect, isDownload, chapterContent FROM tsct"),
              (QList<QVariantList>{{"N", "Y", QVariant()}}));

    chapter.setChapterContent("很久以前");
    // The first collect finds "N" in both rows and turns both to "Y"; the second finds the book
    // collected and reports it. The download flags set earlier must survive both.
    EXPECT_FALSE(BookTableWrites::perform(db(), Event::ReaderCollect, book, &chapter, 4).alreadyCollected);
    EXPECT_TRUE(BookTableWrites::perform(db(), Event::ReaderCollect, book, &chapter, 4).alreadyCollected);
    // Position 4 is stored as a readCount of 5. Collecting left the known book's read flag alone,
    // so it is this event that turns isRead to "Y".
    BookTableWrites::perform(db(), Event::ReaderOpened, book, &chapter, 4);
    EXPECT_EQ(rawRows("SELECT isCollect, isDownload, isRead, readCount FROM tsct_book"),
              (QList<QVariantList>{{"Y", "Y", "Y", "5"}}));
    EXPECT_EQ(rawRows("SELECT isCollect, isDownload FROM tsct"), (QList<QVariantList>{{"Y", "Y"}}));

    // No chapter is passed: a clear works on the chapters recorded for the book, which is how c1
    // loses its download flag in tsct as well.
    BookTableWrites::perform(db(), Event::ClearDownloads, book, nullptr);
    BookTableWrites::perform(db(), Event::ClearHistory, book, nullptr);
    // Clearing the history also takes readCount back to 0, while the collect flag stays until its
    // own clear.
    EXPECT_EQ(rawRows("SELECT isCollect, isDownload, isRead, readCount FROM tsct_book"),
              (QList<QVariantList>{{"Y", "N", "N", "0"}}));
    EXPECT_EQ(rawRows("SELECT isCollect, isDownload FROM tsct"), (QList<QVariantList>{{"Y", "N"}}));
    BookTableWrites::perform(db(), Event::ClearCollections, book, nullptr);
    EXPECT_EQ(rawRows("SELECT isCollect, isDownload FROM tsct"), (QList<QVariantList>{{"N", "N"}}));
    // Clears turn flags off but delete nothing: with every flag at "N" the book still has its one
    // row, so a later event updates it instead of inserting a second.
    EXPECT_EQ(rawRows("SELECT count(*) FROM tsct_book"), (QList<QVariantList>{{"1"}}));
}

} // namespace
