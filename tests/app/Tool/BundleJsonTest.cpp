// The bundle's GB 18030 JSON files: the trial words and cards decode with their Chinese
// intact, their media addresses are served by the content hosts, and bytes that are not
// GB 18030 or not JSON give nothing.
#include "Tool/BundleJson.h"

#include "support/DevServerFixture.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSet>
#include <QStringEncoder>
#include <QTimer>

namespace {

// The name GB18030 is not among Qt's built-in Unicode and Latin-1 encodings, so the encoder is
// valid only where Qt has ICU or similar codec support.
QByteArray gb18030(const QString &text) { return QStringEncoder("GB18030").encode(text); }

TEST(BundleJsonTest, TrialWordsDecodeIntoCharactersWithTheirDetails)
{
    const QVariantList words = BundleJson::read("words.json").toList();
    // A file that does not decode reaches this point as an empty list. The check is fatal because
    // first() below must not run on one.
    ASSERT_EQ(words.size(), 12);
    const QVariantMap first = words.first().toMap();
    EXPECT_EQ(first.value("word").toString(), QStringLiteral("一"));
    EXPECT_EQ(first.value("pronunciation1").toString(), QStringLiteral("yī"));
    EXPECT_TRUE(first.value("knowledge").toString().contains(QStringLiteral("横")));
    // Holds for an absent key and for a JSON null alike, since both read as a null QVariant; an
    // empty string would fail here.
    EXPECT_TRUE(first.value("pronunciationUrl2").isNull());
    QSet<QString> codes;
    for (const QVariant &w : words) {
        const QVariantMap word = w.toMap();
        SCOPED_TRACE(word.value("word").toString().toStdString());
        codes.insert(word.value("wordCode").toString());
        // size() counts UTF-16 units, so 1 also rules out characters beyond the basic plane, which
        // take two.
        EXPECT_EQ(word.value("word").toString().size(), 1);
        EXPECT_FALSE(word.value("interpretation1").toString().isEmpty());
        EXPECT_FALSE(word.value("exampleInfos").toList().isEmpty());
        const QVariantList strokes = word.value("strokeOrderInfos").toList();
        // Without this stop an empty stroke list would pass the loop below without a single check.
        ASSERT_FALSE(strokes.isEmpty());
        for (const QVariant &stroke : strokes)
            EXPECT_TRUE(stroke.toMap().value("COORDINATES").toString().contains(QLatin1Char('_')));
        QStringList types;
        for (const QVariant &image : word.value("imageInfos").toList())
            types << image.toMap().value("IMAGETYPE").toString();
        // The comparison includes the order and the count: the same three types in another order,
        // or one of them twice, fail.
        EXPECT_EQ(types, QStringList({"1", "2", "3"})) << "template, stroke animation, picture";
    }
    // Repeated codes collapse in the set, so 12 words give 12 entries only when no two codes
    // match. Missing codes all read as the same empty string, so two of them would fail too.
    EXPECT_EQ(codes.size(), 12) << "every character has a code of its own";
}

TEST(BundleJsonTest, TrialCardsDecodeIntoTheirRows)
{
    const QVariantList rows = BundleJson::read("pics.json").toMap().value("rows").toList();
    // toMap() and toList() turn an unreadable file into an empty list, which stops here before
    // first() is called.
    ASSERT_EQ(rows.size(), 12);
    const QVariantMap first = rows.first().toMap();
    EXPECT_EQ(first.value("cnName").toString(), QStringLiteral("苹果"));
    EXPECT_EQ(first.value("enName").toString(), QStringLiteral("Apple"));
    int withoutEnglish = 0;
    int withVideo = 0;
    for (const QVariant &r : rows) {
        const QVariantMap card = r.toMap();
        EXPECT_FALSE(card.value("cnName").toString().isEmpty());
        EXPECT_FALSE(card.value("expand").toString().isEmpty());
        // Counts cards that lack the key itself; a card with an empty English name would not be
        // counted. The video count on the next line differs: there an absent key and an empty
        // address both mean no video.
        withoutEnglish += card.contains("enName") ? 0 : 1;
        withVideo += card.value("videoUrl").toString().isEmpty() ? 0 : 1;
    }
    EXPECT_EQ(withoutEnglish, 1);
    // Together with the next check this asks for 1 to 11 cards with a video, so that the trial set
    // holds both kinds.
    EXPECT_GT(withVideo, 0);
    EXPECT_LT(withVideo, 12);
}

TEST(BundleJsonTest, BytesThatAreNotGb18030OrNotJsonGiveNothing)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        bool valid;
    };
    // The length is given because the text holds NUL bytes, at which a plain C string would end
    // after "[". These are the 10 bytes of ["a"] in little-endian UTF-16.
    QByteArray utf16("[\0\"\0a\0\"\0]\0", 10);
    // The refused bytes fail for different reasons. 0xff starts no character; 0x81 does start one,
    // but 0x7f cannot follow it. In "[1]" plus 0x81 the part before the stray byte is complete
    // JSON, so a decoder that dropped the byte would wrongly accept it. The nested case has
    // balanced brackets and is refused for its depth of 100,000 alone.
    const Case cases[] = {
        {"plain ASCII JSON", "[1, \"a\"]", true},
        {"Chinese in two-byte codes", gb18030(QStringLiteral("{\"字\":\"人口\"}")), true},
        {"a character in four bytes", gb18030(QStringLiteral("[\"😀\"]")), true},
        {"a byte the codec refuses", QByteArray("[\"\xff\"]"), false},
        {"a lead byte cut off at the end", QByteArray("[1]\x81"), false},
        {"a lead byte with a bad trail", QByteArray("[\"\x81\x7f\"]"), false},
        {"UTF-16 text", utf16, false},
        {"not JSON", gb18030(QStringLiteral("字[1,")), false},
        {"empty", QByteArray(), false},
        {"deeply nested", QByteArray(100'000, '[') + QByteArray(100'000, ']'), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QVariant value = BundleJson::parse(c.bytes);
        EXPECT_EQ(value.isValid(), c.valid);
        if (!c.valid) {
            EXPECT_TRUE(value.toList().isEmpty());
        }
    }
    // Validity alone does not show that the text survived, so the two-byte and four-byte cases are
    // parsed again and compared character for character.
    EXPECT_EQ(BundleJson::parse(gb18030(QStringLiteral("{\"字\":\"人口\"}"))).toMap().value(QStringLiteral("字")),
              QStringLiteral("人口"));
    EXPECT_EQ(BundleJson::parse(gb18030(QStringLiteral("[\"😀\"]"))).toList().value(0), QStringLiteral("😀"));
    EXPECT_FALSE(BundleJson::read("no-such-file.json").isValid());
}

class BundleJsonMediaTest : public testsupport::DevServerFixture {
protected:
    // Waits in a local event loop until the reply finishes or 10 seconds pass. A reply without an
    // HTTP status, such as a refused connection, gives 0 and so counts as not served.
    int status(const QUrl &url)
    {
        QNetworkRequest request(url);
        QNetworkReply *reply = m_manager.get(request);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // With the loop as its context the timer dies with it, so a timeout left over from a quick
        // reply cannot reach a loop that is gone.
        QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
        loop.exec();
        const int code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        reply->deleteLater();
        return code;
    }
    QNetworkAccessManager m_manager;
};

// The addresses are joined to the host's base as the screens join them: the words to the
// education host, the cards' thumbnails directly and the rest after a "/".
TEST_F(BundleJsonMediaTest, EveryMediumTheTrialFilesNameIsServed)
{
    // The hosts are local, so a proxy configured on the machine must not get in between.
    m_manager.setProxy(QNetworkProxy::NoProxy);
    // Failed addresses are collected instead of stopping at the first, so one run names each
    // missing medium.
    QStringList failed;
    for (const QVariant &w : BundleJson::read("words.json").toList()) {
        const QVariantMap word = w.toMap();
        QStringList paths{word.value("pronunciationUrl1").toString(), word.value("pronunciationUrl2").toString()};
        for (const QVariant &e : word.value("exampleInfos").toList())
            paths << e.toMap().value("PRONUNCIATION_URL").toString();
        for (const QVariant &i : word.value("imageInfos").toList())
            paths << i.toMap().value("IMAGEURL").toString();
        for (const QString &path : paths) {
            // A null or absent address reads as an empty string and is skipped before a request is
            // made; a word need not have a second pronunciation.
            if (!path.isEmpty() && status(server().url("education", path)) != 200)
                failed << path;
        }
    }
    for (const QVariant &r : BundleJson::read("pics.json").toMap().value("rows").toList()) {
        const QVariantMap card = r.toMap();
        // Unlike the media below, the thumbnail is requested without a check for an empty address,
        // and its path gets no "/" in front.
        if (status(server().url("card", card.value("thumbUrl").toString())) != 200)
            failed << card.value("thumbUrl").toString();
        for (const char *key : {"imgUrl", "imgSound", "cnSound", "enSound", "videoUrl"}) {
            const QString path = card.value(key).toString();
            if (!path.isEmpty() && status(server().url("card", "/" + path)) != 200)
                failed << path;
        }
    }
    EXPECT_TRUE(failed.isEmpty()) << qPrintable(failed.join(", "));
}

} // namespace
