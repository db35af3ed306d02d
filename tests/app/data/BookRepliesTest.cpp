// The audio-book server's replies as records: the two spellings of the finished flag, the
// fields each reply carries, values of the wrong kind, and shapes that are not replies.
#include "model/BookReplies.h"
#include "model/JsonValue.h"

#include <gtest/gtest.h>

namespace {

// Runs the text through the same parser for valid and broken input alike, so the shape tests also
// cover what a failed parse hands to BookReplies.
QVariant bookJson(const char *text)
{
    return JsonValue::parse(QByteArray(text));
}

TEST(BookRepliesTest, TheHomeListsReadIsSendAndThePagedListsIsend)
{
    // The row carries both spellings with opposite values, isSend 1 and isend 0, so the result
    // tells which one a list has read. Counts come both as text and as numbers, and an unknown
    // field is there to be ignored.
    const char *row = R"({"rows":[{"bookCode":"b1","bookName":"小熊","author":"甲","bookNum":"N1","categoryCode":"c1",
        "categoryName":"童话","imgUrl":"upload/images/b1.png","pollingImgUrl":"upload/images/banner-750x300.png",
        "introduction":"从前","publishTime":"2020-01-01","publisher":"出版社","chapterCount":"12",
        "clickNum":5,"discount":0,"integral":3,"searchNum":"7","isSend":1,"isend":0,"unknown":"dropped"}]})";
    const auto home = BookReplies::homeList(bookJson(row));
    ASSERT_EQ(home.size(), 1);
    EXPECT_EQ(home[0]->bookCode(), "b1");
    EXPECT_EQ(home[0]->bookName(), "小熊");
    EXPECT_EQ(home[0]->pollingImgUrl(), "upload/images/banner-750x300.png");
    EXPECT_EQ(home[0]->publishTime(), "2020-01-01");
    EXPECT_EQ(home[0]->bookNum(), "N1");
    EXPECT_EQ(home[0]->chapterCount(), 12);
    EXPECT_EQ(home[0]->searchNum(), 7);
    EXPECT_EQ(home[0]->isSend(), 1);

    // The same text goes through the other reader, so any difference from the home list comes from
    // the reader and not from the data.
    const auto paged = BookReplies::pagedList(bookJson(row));
    ASSERT_EQ(paged.size(), 1);
    EXPECT_EQ(paged[0]->isSend(), 0);
    EXPECT_EQ(paged[0]->publisher(), "出版社");
    // The paged lists carry no banner, number, time or search count.
    EXPECT_TRUE(paged[0]->pollingImgUrl().isNull());
    EXPECT_TRUE(paged[0]->bookNum().isNull());
    // The row does send a searchNum of "7"; 0 shows that the paged reader leaves the field at its
    // default.
    EXPECT_EQ(paged[0]->searchNum(), 0);
}

TEST(BookRepliesTest, ValuesOfTheWrongKindNeverCrashAndReadAsTheRulesSay)
{
    // The expected name is a QString because null and empty are told apart: a missing or unusable
    // name is null, a name sent as "" is empty.
    struct Case {
        const char *name;
        const char *row;
        QString bookName;
        qint64 chapterCount;
        qint64 isSend;
    } cases[] = {
        {"numbers as text", R"({"bookName":"a","chapterCount":"35章","isSend":"1"})", "a", 35, 1},
        {"text as number", R"({"bookName":42,"chapterCount":3.0,"isSend":0})", "42", 3, 0},
        {"nulls", R"({"bookName":null,"chapterCount":null,"isSend":null})", QString(), 0, 0},
        {"objects and lists", R"({"bookName":{"x":1},"chapterCount":[1],"isSend":{"y":2}})", QString(), 0, 0},
        {"missing", R"({})", QString(), 0, 0},
        {"text without a number", R"({"bookName":"","chapterCount":"many","isSend":"yes"})", "", 0, 0},
    };
    // A number is read from the digits at the start of a text, so "35章" gives 35, while "many" and
    // "yes" give 0. A number sent as a name becomes its text, "42". Null, objects and lists count
    // as absent.
    for (const Case &c : cases) {
        // Each case is a bare row, wrapped here into a reply with one entry. One record must come
        // back even for {}, so a bad value costs its field and not the whole row.
        const QByteArray reply = QByteArray(R"({"rows":[)") + c.row + "]}";
        const auto books = BookReplies::homeList(bookJson(reply.constData()));
        ASSERT_EQ(books.size(), 1) << c.name;
        EXPECT_EQ(books[0]->bookName(), c.bookName) << c.name;
        // Needed beside the comparison above, since Qt treats a null QString and an empty one as
        // equal.
        EXPECT_EQ(books[0]->bookName().isNull(), c.bookName.isNull()) << c.name;
        EXPECT_EQ(books[0]->chapterCount(), c.chapterCount) << c.name;
        EXPECT_EQ(books[0]->isSend(), c.isSend) << c.name;
    }
}

TEST(BookRepliesTest, RepliesOfAnotherShapeGiveNoRecords)
{
    // Covers a reply that is no object, a "rows" that is no list, a list whose entries are no
    // objects, and text that does not parse. Each must give an empty list.
    const char *shapes[] = {"[]", R"([{"bookCode":"b"}])", "null", "42", R"("text")", R"({"rows":null})",
                            R"({"rows":{"bookCode":"b"}})", R"({"rows":[1,"x",null,[]]})", "not json"};
    for (const char *shape : shapes) {
        EXPECT_TRUE(BookReplies::homeList(bookJson(shape)).isEmpty()) << shape;
        EXPECT_TRUE(BookReplies::pagedList(bookJson(shape)).isEmpty()) << shape;
        // An object at the top level can itself be a detail or a chapter, even with no known
        // field, so a null record is expected just for the other shapes.
        if (QByteArray(shape).startsWith('{'))
            continue;
        EXPECT_EQ(BookReplies::detail(bookJson(shape)), nullptr) << shape;
        EXPECT_EQ(BookReplies::chapterContent(bookJson(shape)), nullptr) << shape;
    }
}

TEST(BookRepliesTest, TheDetailCarriesItsChaptersInOrderAndCollectionCodeOnlyWhenSent)
{
    // Both spellings are sent again with opposite values; the detail follows the paged lists and
    // reads isend, here the text "0". Four entries stand in "chapters", one of them a plain
    // string.
    const auto book = BookReplies::detail(bookJson(R"({"bookCode":"b1","bookName":"小熊","isend":"0","isSend":1,
        "collectionCode":"col-9","chapterCount":3,"chapters":[
          {"chapterCode":"c1","chapterName":"第一章","audioUrl":"upload/audio/chapter-01.mp3","bookCode":"b1","clickNum":"4","isfree":1},
          {"chapterCode":"c2","chapterName":"第二章","audioUrl":null,"bookCode":"b1"},
          "not a chapter",
          {"chapterCode":"c3","chapterName":"第三章","audioUrl":"upload/audio/chapter-03.mp3","chapterContent":"ignored here"}]})"));
    ASSERT_TRUE(book);
    EXPECT_EQ(book->isSend(), 0);
    EXPECT_EQ(book->collectionCode(), "col-9");
    // The string entry is dropped without leaving a gap, so four entries give three chapters and
    // c3 moves up to index 2. This is an ASSERT because the lines below index into the list.
    ASSERT_EQ(book->chaptersArray().size(), 3);
    EXPECT_EQ(book->chaptersArray()[0]->chapterCode(), "c1");
    EXPECT_EQ(book->chaptersArray()[0]->clickNum(), 4);
    EXPECT_EQ(book->chaptersArray()[0]->isfree(), 1);
    EXPECT_TRUE(book->chaptersArray()[1]->audioUrl().isNull());
    EXPECT_EQ(book->chaptersArray()[2]->chapterCode(), "c3");
    // The text was sent with the chapter but is not taken from a detail; it is read from a chapter
    // reply by chapterContent(), as the next test shows.
    EXPECT_TRUE(book->chaptersArray()[2]->chapterContent().isNull());

    // Missing, empty and malformed chapters all lead to the same result: a valid record with an
    // empty chapter list, not a null one.
    struct Case {
        const char *name;
        const char *reply;
    } bare[] = {{"no collection code, no chapters", R"({"bookCode":"b2"})"},
                {"empty chapters", R"({"bookCode":"b2","chapters":[]})"},
                {"chapters not a list", R"({"bookCode":"b2","chapters":"none"})"}};
    for (const Case &c : bare) {
        const auto other = BookReplies::detail(bookJson(c.reply));
        ASSERT_TRUE(other) << c.name;
        EXPECT_TRUE(other->collectionCode().isNull()) << c.name;
        EXPECT_TRUE(other->chaptersArray().isEmpty()) << c.name;
    }
}

TEST(BookRepliesTest, TheChapterTextAndTheAddressesJoinedAlways)
{
    const auto chapter = BookReplies::chapterContent(bookJson(R"({"chapterCode":"c1","chapterName":"第一章",
        "audioUrl":"upload/audio/chapter-01.mp3","chapterContent":"很久以前……","bookCode":"not read"})"));
    ASSERT_TRUE(chapter);
    EXPECT_EQ(chapter->chapterContent(), "很久以前……");
    // bookCode is sent but not read from a chapter reply, so a caller that needs the book's code
    // must get it elsewhere.
    EXPECT_TRUE(chapter->bookCode().isNull());
    // Ends in a slash because the address functions join the two parts as they are; the base has
    // to bring the separator.
    const QString base = QStringLiteral("http://127.0.0.1:18085/velt_book/");
    EXPECT_EQ(BookReplies::audioAddress(base, *chapter), base + "upload/audio/chapter-01.mp3");
    // A model built by hand with just a cover path, so its banner path is unset for the last
    // check.
    BookListenModel book;
    book.setImgUrl(QStringLiteral("/upload/images/b1.png"));
    EXPECT_EQ(BookReplies::coverAddress(base, book), base + "/upload/images/b1.png"); // the "//" kept
    EXPECT_EQ(BookReplies::bannerAddress(base, book), base); // no banner: the base alone
}

} // namespace
