// tsct_book and tsct: the user's audio books and chapters.
#include "DataBaseFixture.h"

#include "model/BookListenModel.h"
#include "model/ChapterModel.h"

namespace {

// Derives the text fields from the code, so each column can be checked by a value of its own;
// book("b1") gets the name "name b1" and the image "img/b1.jpg". The collect, download and read
// flags stay unset here, because the database operations take them as separate arguments.
BookListenModel book(const QString &code, qint64 chapterCount = 42, qint64 isSend = 1)
{
    BookListenModel model;
    model.setBookCode(code);
    model.setBookName("name " + code);
    model.setAuthor("author " + code);
    model.setIntroduction("intro " + code);
    model.setImgUrl("img/" + code + ".jpg");
    model.setChapterCount(chapterCount);
    model.setIsSend(isSend);
    model.setReadCount(99); // never written by the insert: the read count is an argument
    return model;
}

// The book code is passed in apart from the chapter code, so several chapters can be hung on one
// book and one on another.
ChapterModel chapter(const QString &code, const QString &bookCode)
{
    ChapterModel model;
    model.setChapterCode(code);
    model.setBookCode(bookCode);
    model.setChapterName("chapter " + code);
    model.setAudioUrl("audio/" + code + ".mp3");
    model.setChapterContent("text of " + code);
    return model;
}

// Keeps the order of the list, so a comparison with the result also checks the order in which the
// rows came back.
QStringList bookCodes(const DOVDataBase::BookList &list)
{
    QStringList result;
    for (const auto &model : list)
        result << model->bookCode();
    return result;
}

QStringList chapterCodes(const DOVDataBase::ChapterList &list)
{
    QStringList result;
    for (const auto &model : list)
        result << model->chapterCode();
    return result;
}

using BookTablesTest = DataBaseFixture;

} // namespace

TEST_F(BookTablesTest, ABookKeepsItsCountAndFinishedFlagAsDecimalText)
{
    // The flags are given in the order collect, download, read, followed by the read count. The 3
    // given here has to win over the 99 held by the model.
    db().insertBookModel(book("b1", 42, 1), "Y", "N", "N", 3);
    const auto rows = rawRows("SELECT chapterCount, isEnd, isCollect, isDownload, isRead, readCount, "
                              "typeof(chapterCount) FROM tsct_book");
    ASSERT_EQ(rows.size(), 1);
    // The value set with setIsSend lands in the isEnd column. The last entry is SQLite's own name
    // for the storage class, which shows that 42 is kept as text and not as an integer.
    EXPECT_EQ(rows[0], (QVariantList{"42", "1", "Y", "N", "N", "3", "text"}));

    const auto read = db().selectBookModelByBookCode("b1");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->bookCode(), "b1");
    EXPECT_EQ(read->bookName(), "name b1");
    EXPECT_EQ(read->author(), "author b1");
    EXPECT_EQ(read->introduction(), "intro b1");
    EXPECT_EQ(read->imgUrl(), "img/b1.jpg");
    EXPECT_EQ(read->isCollect(), "Y");
    EXPECT_EQ(read->chapterCount(), 42);
    EXPECT_EQ(read->isSend(), 1);
    EXPECT_EQ(read->readCount(), 0) << "only the reading history sets the read count";
    EXPECT_EQ(db().selectBookModelByBookCode("missing"), nullptr);
}

TEST_F(BookTablesTest, IntegerFieldsReadTheNumberAtTheStartOfTheText)
{
    // The read flag must be "Y" here, because the loop reads through selectBookModelsRead, the
    // list that also fills in the read count.
    db().insertBookModel(book("b1"), "Y", "N", "Y", 0);
    struct Case { const char *stored; qint64 expected; };
    // A leading blank and a sign are accepted and reading stops at the first character that is no
    // digit, so "12abc" gives 12. Text without a leading number gives 0 and not an error.
    const Case cases[] = {{"7", 7}, {"-3", -3}, {"+5", 5}, {"12abc", 12}, {"abc", 0}, {"", 0},
                          {" 8", 8}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        // Writes through a connection of its own, because the model's setters take numbers and
        // could not put text such as "12abc" into these columns.
        auto raw = platform::SqliteConnection::open(db().dbPath());
        ASSERT_TRUE(raw->execute("UPDATE tsct_book SET chapterCount = ?, isEnd = ?, readCount = ?",
                                 {c.stored, c.stored, c.stored}));
        const auto read = db().selectBookModelsRead();
        ASSERT_EQ(read.size(), 1);
        EXPECT_EQ(read[0]->chapterCount(), c.expected);
        EXPECT_EQ(read[0]->isSend(), c.expected);
        EXPECT_EQ(read[0]->readCount(), c.expected);
    }
    auto raw = platform::SqliteConnection::open(db().dbPath());
    // NULL is treated differently by type: the numbers become 0, so a missing count looks the same
    // as a zero one, while a text field stays null and can be told apart.
    ASSERT_TRUE(raw->execute("UPDATE tsct_book SET chapterCount = NULL, isEnd = NULL, "
                             "readCount = NULL, author = NULL"));
    const auto read = db().selectBookModelsRead();
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0]->chapterCount(), 0);
    EXPECT_EQ(read[0]->readCount(), 0);
    EXPECT_TRUE(read[0]->author().isNull()) << "a NULL column leaves the field unset";
}

TEST_F(BookTablesTest, TheReadingHistoryFollowsTheReadFlagAndCount)
{
    db().insertBookModel(book("b1"), "N", "N", "N", 0);
    // The flag and the count are written together by this one update; the row was inserted with
    // "N" and 0, so both changes are visible in the history.
    db().updateBookModel(book("b1"), "Y", 7);
    auto history = db().selectBookModelsRead();
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0]->readCount(), 7);

    // Takes the book off the history without deleting its row, and the count goes back to the text
    // "0".
    db().updateBookModel(book("b1"), "N", 0);
    EXPECT_TRUE(db().selectBookModelsRead().isEmpty());
    EXPECT_EQ(rawRows("SELECT readCount FROM tsct_book")[0][0].toString(), "0");
}

TEST_F(BookTablesTest, CollectedAndDownloadedListsFollowTheirFlagsWithoutReadCount)
{
    // Each flag is set on a different pair of books: collect on b1 and b3, download on b2 and b3,
    // read on b1 and b2. A list that filtered on the wrong column would therefore return the wrong
    // pair.
    db().insertBookModel(book("b1"), "Y", "N", "Y", 5);
    db().insertBookModel(book("b2"), "N", "Y", "Y", 6);
    db().insertBookModel(book("b3"), "Y", "Y", "N", 7);

    EXPECT_EQ(bookCodes(db().selectBookModelsCollect()), QStringList({"b1", "b3"}));
    EXPECT_EQ(bookCodes(db().selectBookModelsDownload()), QStringList({"b2", "b3"}));
    EXPECT_EQ(bookCodes(db().selectBookModelsRead()), QStringList({"b1", "b2"}));
    // The rows hold 5, 6 and 7, yet these lists leave the count at 0. A 0 from them means "not
    // loaded", not "never read".
    for (const auto &model : db().selectBookModelsCollect())
        EXPECT_EQ(model->readCount(), 0);
    for (const auto &model : db().selectBookModelsDownload())
        EXPECT_EQ(model->readCount(), 0);

    // These two updates change one flag each. Afterwards b1 stands first in the download list
    // although it was flagged last, so the order follows the rows and not the time of the update.
    db().updateBookModelWithIscollect(book("b1"), "N");
    db().updateBookModelWithIsDownload(book("b1"), "Y");
    EXPECT_EQ(bookCodes(db().selectBookModelsCollect()), QStringList({"b3"}));
    EXPECT_EQ(bookCodes(db().selectBookModelsDownload()), QStringList({"b1", "b2", "b3"}));

    db().deleteBookModelByBookCode("b2");
    EXPECT_EQ(count("tsct_book"), 2);
}

TEST_F(BookTablesTest, TwoRowsOfOneBookAreBothUpdatedAndTheLastIsRead)
{
    // Nothing makes the book code unique, so a second insert adds a row and does not replace the
    // first; the lookup then gives the later row, with 20 chapters.
    BookListenModel first = book("b1", 10);
    BookListenModel second = book("b1", 20);
    db().insertBookModel(first, "N", "N", "N", 0);
    db().insertBookModel(second, "N", "N", "N", 0);
    EXPECT_EQ(db().selectBookModelByBookCode("b1")->chapterCount(), 20);
    // The update finds its rows by book code alone, so passing the first model flags the second
    // row as well.
    db().updateBookModelWithIscollect(first, "Y");
    EXPECT_EQ(db().selectBookModelsCollect().size(), 2);
}

// The operation takes collect before download; the columns run download before collect.
TEST_F(BookTablesTest, AChapterKeepsEveryFieldAndItsFlagsInTheirColumns)
{
    db().insertChapterModel(chapter("c1", "b1"), "Y", "N");
    const auto rows = rawRows("SELECT isDownload, isCollect FROM tsct");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0], (QVariantList{"N", "Y"}));

    const auto read = db().selectChapterModelByChapterCode("c1");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->chapterCode(), "c1");
    EXPECT_EQ(read->bookCode(), "b1");
    EXPECT_EQ(read->chapterName(), "chapter c1");
    EXPECT_EQ(read->audioUrl(), "audio/c1.mp3");
    EXPECT_EQ(read->chapterContent(), "text of c1");
    EXPECT_EQ(read->isDownload(), "N");
    EXPECT_EQ(read->isCollect(), "Y");

    // A chapter written from the detail page has no text.
    ChapterModel noText = chapter("c2", "b1");
    // A null text has to come back as null and not as an empty string, so that a chapter without
    // text can be recognised.
    noText.setChapterContent(QString());
    db().insertChapterModel(noText, "N", "Y");
    EXPECT_TRUE(db().selectChapterModelByChapterCode("c2")->chapterContent().isNull());
    EXPECT_EQ(db().selectChapterModelByChapterCode("c9"), nullptr);
}

TEST_F(BookTablesTest, ChapterListsOfABookFollowTheirFlags)
{
    // Flags are given as collect, then download. Chapter c4 has both set but belongs to b2, so it
    // would show up below if a list forgot to filter by book.
    db().insertChapterModel(chapter("c1", "b1"), "Y", "Y");
    db().insertChapterModel(chapter("c2", "b1"), "N", "Y");
    db().insertChapterModel(chapter("c3", "b1"), "Y", "N");
    db().insertChapterModel(chapter("c4", "b2"), "Y", "Y");

    EXPECT_EQ(chapterCodes(db().selectDownloadChapterModelByBookCode("b1")), QStringList({"c1", "c2"}));
    EXPECT_EQ(chapterCodes(db().selectChapterModelsDownloadWithBookCode("b1")),
              QStringList({"c1", "c2"}));
    EXPECT_EQ(chapterCodes(db().selectChapterModelsCollectWithBookCode("b1")), QStringList({"c1", "c3"}));
    EXPECT_TRUE(db().selectChapterModelsCollectWithBookCode("b9").isEmpty());

    // Each update must leave the other flag alone: c1 leaves the download list but is still
    // collected, and c2 becomes collected while staying downloaded.
    db().updateChapterModelWithIsDownload(chapter("c1", "b1"), "N");
    db().updateChapterModelWithIscollect(chapter("c2", "b1"), "Y");
    EXPECT_EQ(chapterCodes(db().selectDownloadChapterModelByBookCode("b1")), QStringList({"c2"}));
    EXPECT_EQ(chapterCodes(db().selectChapterModelsCollectWithBookCode("b1")),
              QStringList({"c1", "c2", "c3"}));

    db().deleteChapterModelByChapterCode("c4");
    EXPECT_EQ(count("tsct"), 3);
}

TEST_F(BookTablesTest, AwkwardBookCodesTouchOnlyTheirOwnRows)
{
    db().insertBookModel(book("plain"), "N", "N", "N", 0);
    // The quote would end a text literal and the dashes would comment out the rest, if the code
    // were joined into the statement instead of being bound.
    db().insertBookModel(book("o'brien; --"), "N", "N", "N", 0);
    db().updateBookModel(book("o'brien; --"), "Y", 4);
    // No book has this code, so nothing may change. Read as SQL, the condition would be true for
    // both rows and the collected list would hold two books.
    db().updateBookModelWithIscollect(book("x' OR 'a'='a"), "Y");
    EXPECT_EQ(bookCodes(db().selectBookModelsRead()), QStringList({"o'brien; --"}));
    EXPECT_TRUE(db().selectBookModelsCollect().isEmpty());
    // The stored count is 4, as written by the update above, but the lookup by code does not load
    // it.
    EXPECT_EQ(db().selectBookModelByBookCode("o'brien; --")->readCount(), 0);
}
