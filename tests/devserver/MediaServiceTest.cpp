// The demo media on the content hosts: every kind at both joins of base and path, byte
// ranges, the streaming shapes (throttled, cut off) and the strokes of a character.
#include "HttpClient.h"
#include "RawClient.h"

#include "support/DevServerFixture.h"

#include "devserver/services/DemoGif.h"
#include "devserver/services/DemoWav.h"
#include "devserver/services/GlyphTemplate.h"
#include "devserver/services/MediaService.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QStringDecoder>
#include <QSet>
#include <QtEndian>

#include <functional>

using devserver::DemoGif;
using devserver::MediaService;

namespace {

class MediaServiceTest : public testsupport::DevServerFixture {
protected:
    // The address of a medium on a role: its base, then "upload/..." (one slash) or, with
    // joined, "/upload/..." as a join of a base and a path with a leading slash gives.
    QUrl media(const QString &role, const QString &path, bool joined = false)
    {
        return server().url(role, (joined ? QStringLiteral("/upload/") : QStringLiteral("upload/")) + path);
    }
    static QByteArray encoded(const QString &relative)
    {
        QFile file(QDir(MediaService::encodedMediaDir()).filePath(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    HttpClient client;
};

TEST_F(MediaServiceTest, EveryKindIsServedOnEveryContentRoleWithItsMediaType)
{
    struct Case {
        const char *name;
        QString path;
        QByteArray type;
        QByteArray magic; // the first bytes of the body
    };
    const Case cases[] = {
        {"encoded sound", "audio/lesson-02.mp3", "audio/mpeg", {}},
        {"second pronunciation", "audio/word-12b.mp3", "audio/mpeg", {}},
        {"synthesised sound", "audio/any-name.wav", "audio/x-wav", "RIFF"},
        {"sized picture", "images/banner-640x300.png", "image/png", "\x89PNG"},
        {"animation", "gif/anything.gif", "image/gif", "GIF89a"},
        {"video", "video/clip.mp4", "video/mp4", {}},
    };
    for (const QString &role : MediaService::roles()) {
        for (bool joined : {false, true}) {
            for (const Case &c : cases) {
                SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(role, joined ? "//" : "/", c.name).toStdString());
                const HttpResult r = client.get(media(role, c.path, joined));
                ASSERT_TRUE(r.finished);
                EXPECT_EQ(r.status, 200);
                EXPECT_EQ(r.contentType, c.type);
                EXPECT_TRUE(r.body.startsWith(c.magic));
                EXPECT_GT(r.body.size(), 100);
            }
        }
    }
    // On the cms base (no final "/") the joins give no slash, one, or two with "//upload/".
    for (const char *path : {"upload/audio/a.wav", "/upload/audio/a.wav", "//upload/audio/a.wav"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(client.get(server().url("cms", QString::fromLatin1(path))).status, 200);
    }
    // The encoded files are served as made: the long lesson, and the video (an MP4 box).
    const HttpResult lesson = client.get(media("education", "audio/lesson-01.mp3"));
    EXPECT_GT(lesson.body.size(), 300 * 1024);
    EXPECT_TRUE(lesson.body == encoded("audio/lesson-01.mp3"));
    const HttpResult video = client.get(media("card", "video/another.mp4", true));
    EXPECT_EQ(video.body.mid(4, 4), "ftyp");
    EXPECT_TRUE(video.body == encoded("video/demo.mp4"));
}

TEST_F(MediaServiceTest, PicturesHaveTheSizeTheirNameSays)
{
    struct Case {
        const char *name;
        QString path;
        QSize size;
    };
    const Case cases[] = {
        {"wide", "images/cover-320x180.png", {320, 180}},
        {"one pixel", "images/dot-1x1.png", {1, 1}},
        {"no size given", "images/plain.png", {200, 200}},
        {"size inside the stem", "images/a-10x10-b-30x40.png", {30, 40}},
        {"largest", "images/big-2048x16.png", {2048, 16}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const HttpResult r = client.get(media("book", c.path));
        ASSERT_EQ(r.status, 200);
        EXPECT_EQ(QImage::fromData(r.body, "PNG").size(), c.size);
    }
    // One name always gives the same picture, two names different ones.
    EXPECT_TRUE(client.get(media("store", "images/p-40x40.png")).body
                == client.get(media("mainsite", "images/p-40x40.png", true)).body);
    EXPECT_FALSE(client.get(media("store", "images/p-40x40.png")).body
                 == client.get(media("store", "images/q-40x40.png")).body);
}

TEST_F(MediaServiceTest, AddressesThatNameNoMediumAnswer404)
{
    const char *const paths[] = {
        "audio/lesson-09.mp3",     // not one of the encoded stems
        "audio/song.ogg",          // no such kind
        "images/huge-5000x10.png", // too large
        "images/none-0x10.png",    // empty
        "images/a.jpg",
        "gif/x.png",               // the folder and the kind disagree
        "audio/../audio/lesson-01.mp3",
        "audio/.hidden.wav",
        "audio/",
        "other/x.png",
    };
    for (const char *path : paths) {
        SCOPED_TRACE(path);
        const QByteArray answer = RawClient::exchange(
            server().port("education"), "GET /qovd_cms/upload/" + QByteArray(path) + " HTTP/1.1\r\nHost: x\r\n\r\n");
        EXPECT_EQ(RawClient::status(answer), 404);
    }
    // The oa host is not a content host.
    EXPECT_EQ(client.get(media("oa", "audio/lesson-01.mp3")).status, 404);
}

TEST_F(MediaServiceTest, ARangeOfASoundIsAnsweredWithExactlyItsBytes)
{
    const QByteArray whole = encoded("audio/lesson-01.mp3");
    ASSERT_FALSE(whole.isEmpty());
    struct Case {
        const char *name;
        QUrl url;
        QByteArray whole;
    };
    const Case cases[] = {
        {"encoded", media("education", "audio/lesson-01.mp3", true), whole},
        {"synthesised", media("book", "audio/chapter-x.wav"), devserver::DemoWav::tone("chapter-x")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const HttpResult r = client.send("GET", c.url, {{"Range", "bytes=100-199"}});
        EXPECT_EQ(r.status, 206);
        EXPECT_EQ(r.body.size(), 100);
        EXPECT_TRUE(r.body == c.whole.mid(100, 100));
        EXPECT_EQ(r.headers.value("content-range"), "bytes 100-199/" + QByteArray::number(c.whole.size()));

        const HttpResult past = client.send("GET", c.url, {{"Range", "bytes=" + QByteArray::number(c.whole.size()) + "-"}});
        EXPECT_EQ(past.status, 416);
    }
    // HEAD tells the length without a body.
    const QByteArray head = RawClient::exchange(server().port("education"),
                                                "HEAD /qovd_cms/upload/audio/lesson-01.mp3 HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(RawClient::status(head), 200);
    EXPECT_TRUE(head.contains("Content-Length: " + QByteArray::number(whole.size()) + "\r\n"));
    EXPECT_TRUE(RawClient::body(head).isEmpty());
}

TEST_F(MediaServiceTest, ARateInTheAddressThrottlesTheBody)
{
    // 66 kB of tone at 40 kB a second: more than a second and a half. Bounded below only,
    // so only a body that is not throttled fails.
    const QByteArray tone = devserver::DemoWav::tone("slow");
    ASSERT_GT(tone.size(), 60'000);
    QUrl url = media("book", "audio/slow.wav");
    url.setQuery("rate=40000");
    QElapsedTimer timer;
    timer.start();
    QNetworkReply *throttled = client.start("GET", url);

    // Without the field the same file comes at once: asked for after the throttled copy,
    // it has come whole while that one still trickles in.
    EXPECT_TRUE(client.get(media("book", "audio/slow.wav")).body == tone);
    EXPECT_FALSE(throttled->isFinished()) << "the body without a rate came no sooner than the throttled one";

    const HttpResult r = HttpClient::finish(throttled);
    const qint64 elapsed = timer.elapsed();
    EXPECT_EQ(r.status, 200);
    EXPECT_TRUE(r.body == tone);
    EXPECT_GE(elapsed, 1'200);
}

TEST_F(MediaServiceTest, ADropInTheAddressClosesTheConnectionMidBody)
{
    const QByteArray whole = encoded("audio/chapter-01.mp3");
    ASSERT_GT(whole.size(), 100'000);
    RawClient raw;
    ASSERT_TRUE(raw.connectTo(server().port("book")));
    raw.send("GET /velt_book//upload/audio/chapter-01.mp3?dropAfter=50000 HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_TRUE(raw.waitForClose()) << "the server closes the connection";
    const QByteArray answer = raw.received();
    EXPECT_EQ(RawClient::status(answer), 200);
    EXPECT_TRUE(answer.contains("Content-Length: " + QByteArray::number(whole.size()) + "\r\n"));
    EXPECT_TRUE(RawClient::body(answer) == whole.left(50'000));
}

TEST_F(MediaServiceTest, TheAnimationOfAKnownCharacterWritesItsStrokes)
{
    // A character of the education demo data, in a file of the test's own data folder: two
    // strokes on a 300-pixel template (the template picture's name says its size).
    QFile file(QDir(serverOptions().dataDir).filePath("education/media-test-character.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"GET /x": {"json": {"wordCode": "W-TEST", "strokeOrderInfos": [
        {"STROKEORDER": 1, "COORDINATES": "30_150;270_150"},
        {"STROKEORDER": 2, "COORDINATES": "150_30;150_270;"}],
        "imageInfos": [{"IMAGETYPE": "1", "IMAGEURL": "upload/images/tpl-300x300.png"}]}}})");
    file.close();

    const HttpResult known = client.get(media("education", "gif/W-TEST.gif"));
    ASSERT_EQ(known.status, 200);
    QBuffer buffer(const_cast<QByteArray *>(&known.body));
    QImageReader reader(&buffer, "gif");
    EXPECT_EQ(reader.imageCount(), 2 + 3) << "a faint frame, one per stroke, two to hold the end";
    QImage frame;
    for (int i = 0; i < 2; ++i)
        frame = reader.read(); // the frame with the first stroke written
    ASSERT_EQ(frame.size(), QSize(200, 200));
    const QRgb ink = frame.pixel(30, 100);        // on the first stroke (scaled by 2/3)
    const QRgb faint = frame.pixel(100, 30);      // on the second, not written yet
    const QRgb paper = frame.pixel(40, 40);       // on neither
    EXPECT_GT(qRed(ink), 150);
    EXPECT_LT(qGreen(ink), 80);
    EXPECT_NEAR(qRed(faint), qGreen(faint), 10) << "grey";
    EXPECT_LT(qRed(faint), 240);
    EXPECT_EQ(paper, qRgb(255, 255, 255));

    // A trial word of the application: "大", three strokes.
    const HttpResult trial = client.get(media("education", "gif/TRIAL06.gif"));
    QBuffer trialBuffer(const_cast<QByteArray *>(&trial.body));
    EXPECT_EQ(QImageReader(&trialBuffer, "gif").imageCount(), 3 + 3);

    // A code the data does not know gets the stand-in character.
    const HttpResult unknown = client.get(media("education", "gif/W-NONE.gif"));
    EXPECT_TRUE(unknown.body == DemoGif::strokes(DemoGif::standInStrokes()));
}

// A tracing template's ink: the glyph's grey, told from the white paper and the light red
// grid by being dark and colourless.
bool isInk(QRgb c)
{
    return qRed(c) < 180 && qAbs(qRed(c) - qGreen(c)) < 12 && qAbs(qGreen(c) - qBlue(c)) < 12;
}

// Ink as a 64 × 64 mask over its own bounding box, so that two drawings of one character
// compare whatever their size and place.
QList<bool> normalisedInk(const QImage &image, const std::function<bool(QRgb)> &ink)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (ink(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    QList<bool> mask(64 * 64, false);
    if (box.isEmpty())
        return mask;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            mask[y * 64 + x] = ink(image.pixel(box.left() + (x * 2 + 1) * box.width() / 128,
                                               box.top() + (y * 2 + 1) * box.height() / 128));
    return mask;
}

double overlap(const QList<bool> &a, const QList<bool> &b)
{
    int both = 0, either = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        both += a[i] && b[i];
        either += a[i] || b[i];
    }
    return either ? double(both) / either : 0;
}

// The character drawn by Qt's own text rendering in the same font, black on white.
QList<bool> referenceGlyph(const QString &character)
{
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(300);
    QPainterPath path;
    path.addText(50, 320, font, character);
    painter.fillPath(path, Qt::black);
    painter.end();
    return normalisedInk(image, [](QRgb c) { return qGray(c) < 128; });
}

// Every demo character's tracing template is its glyph (not a gradient): its ink matches
// the character as Qt draws it better than any other demo character does, and every point
// of its strokes lies on that ink, so a person tracing the template follows the strokes.
TEST_F(MediaServiceTest, EachCharactersTracingTemplateIsItsGlyphWithItsStrokesOnTheInk)
{
    if (devserver::GlyphTemplate::fontFile().isEmpty())
        GTEST_SKIP() << "no CJK font (fonts-noto-cjk) on this machine";
    QVariantList words = QJsonDocument::fromJson([] {
        QFile f(QDir(QStringLiteral(ANLAN_DEVSERVER_DATA)).filePath("education/literacy/words.json"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }()).toVariant().toMap().value("words").toList();
    QFile trial(MediaService::trialWordsFile());
    ASSERT_TRUE(trial.open(QIODevice::ReadOnly));
    QStringDecoder gb18030("GB18030");
    const QString trialText = gb18030.decode(trial.readAll());
    words += QJsonDocument::fromJson(trialText.toUtf8()).toVariant().toList();
    ASSERT_EQ(words.size(), 24);

    QHash<QString, QList<bool>> references;
    for (const QVariant &w : std::as_const(words)) {
        const QString character = w.toMap().value("word").toString();
        if (!references.contains(character))
            references.insert(character, referenceGlyph(character));
    }
    for (const QVariant &w : std::as_const(words)) {
        const QVariantMap word = w.toMap();
        const QString character = word.value("word").toString();
        SCOPED_TRACE(qPrintable(word.value("wordCode").toString() + " " + character));
        QString address;
        for (const QVariant &image : word.value("imageInfos").toList())
            if (image.toMap().value("IMAGETYPE") == "1")
                address = image.toMap().value("IMAGEURL").toString();
        ASSERT_TRUE(address.startsWith("upload/")) << qPrintable(address);
        const HttpResult got = client.get(server().url("education", address));
        ASSERT_EQ(got.status, 200);
        const QImage image = QImage::fromData(got.body, "PNG");
        ASSERT_EQ(image.size(), QSize(600, 600));

        int ink = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 600; ++x)
                ink += isInk(image.pixel(x, y));
        EXPECT_GT(ink, 600 * 600 / 60) << "too little ink to trace";
        EXPECT_LT(ink, 600 * 600 / 3) << "not a character's outline";

        const QList<bool> drawn = normalisedInk(image, isInk);
        const double own = overlap(drawn, references.value(character));
        EXPECT_GT(own, 0.8) << "the template does not show " << qPrintable(character);
        for (auto it = references.cbegin(); it != references.cend(); ++it) {
            if (it.key() != character) {
                EXPECT_GT(own, overlap(drawn, it.value())) << "the template looks more like " << qPrintable(it.key());
            }
        }

        for (const QVariant &stroke : word.value("strokeOrderInfos").toList()) {
            const DemoGif::Stroke points = DemoGif::parseCoordinates(stroke.toMap().value("COORDINATES").toString());
            ASSERT_FALSE(points.isEmpty());
            for (const QPointF &p : points) {
                const QPoint px = p.toPoint();
                ASSERT_TRUE(QRect(0, 0, 600, 600).contains(px));
                EXPECT_TRUE(isInk(image.pixel(px)))
                    << qPrintable(stroke.toMap().value("STROKENAME").toString()) << " leaves the ink at " << px.x() << "_"
                    << px.y();
            }
        }
    }

}

TEST(DemoGifTest, TraceTextsGiveThePointsTheApplicationReads)
{
    struct Case {
        const char *name;
        QString text;
        DemoGif::Stroke points;
    };
    const Case cases[] = {
        {"two points", "10_20;30.5_40", {{10, 20}, {30.5, 40}}},
        {"trailing separator", "10_20;", {{10, 20}}},
        {"piece without underscore", "10_20;7;8_9", {{10, 20}, {8, 9}}},
        {"text after the number", "12px_3a", {{12, 3}}},
        {"not a number", "x_y", {{0, 0}}},
        {"empty", "", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DemoGif::parseCoordinates(c.text), c.points);
    }
}

TEST(DemoWavTest, ToneIsAValidWaveOfItsLengthAndPitchFollowsTheName)
{
    const QByteArray wav = devserver::DemoWav::tone("word", 1000);
    ASSERT_GE(wav.size(), 44);
    EXPECT_EQ(wav.left(4), "RIFF");
    EXPECT_EQ(wav.mid(8, 8), "WAVEfmt ");
    const quint32 dataBytes = qFromLittleEndian<quint32>(wav.constData() + 40);
    EXPECT_EQ(dataBytes, quint32(devserver::DemoWav::kSampleRate * 2));
    EXPECT_EQ(wav.size(), 44 + qsizetype(dataBytes));
    EXPECT_EQ(qFromLittleEndian<quint32>(wav.constData() + 4), 36 + dataBytes);
    EXPECT_TRUE(devserver::DemoWav::tone("word") == devserver::DemoWav::tone("word"));
    // Names spread over the pitches (a few may share one).
    QSet<double> pitches;
    for (const char *name : {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"})
        pitches.insert(devserver::DemoWav::pitch(name));
    EXPECT_GE(pitches.size(), 6);
}

} // namespace
