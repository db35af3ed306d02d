/*
 * Runs downloads against the dev server into one target file and checks the outcome, the progress
 * counts and the bytes left on disk. A test sets the server's reply, start() begins an operation
 * whose callbacks fill an Outcome, and the test waits for what it expects there. The operations of
 * a test write to the same path, so a part kept by one is what the next continues. Cancelling and
 * stalling have failure codes of their own.
 */
#include "platform/app/Scheduler.h"
#include "platform/net/DownloadOperation.h"
#include "support/DevServerFixture.h"
#include "support/Wait.h"

#include "devserver/Reply.h"

#include <QDir>
#include <QFile>

using platform::DownloadOperation;

namespace {

// What the callbacks have told so far. code keeps its 0 unless a failure was reported.
struct Outcome {
    bool succeeded = false;
    bool failed = false;
    int code = 0;
    QList<DownloadOperation::Progress> progress;
    bool done() const { return succeeded || failed; }
};

class DownloadOperationTest : public testsupport::DevServerFixture {
protected:
    // i / 251 shifts the 256-byte cycle of i * 7, so a part written at the wrong offset shows:
    // byte 0 is 0, while byte 256 is 1792 + 1, masked to 1.
    QByteArray body(int size)
    {
        QByteArray bytes(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i)
            bytes[i] = char((i * 7 + i / 251) & 0xff);
        return bytes;
    }
    QString serve(const QByteArray &bytes)
    {
        const QString path = QDir(home()).filePath(QStringLiteral("source.bin"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QString target() const { return QDir(home()).filePath(QStringLiteral("target.part")); }
    // A missing file and an empty one both read as empty, so the cases that keep nothing pass with
    // either.
    QByteArray targetBytes() const
    {
        QFile file(target());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The callbacks hold outcome by reference, so it must live until the operation has ended. They
    // are set before start(), so no report can be missed.
    std::unique_ptr<DownloadOperation> start(const QString &path, Outcome &outcome, bool resume = true)
    {
        auto operation = std::make_unique<DownloadOperation>(server().url("book", path), target(), resume);
        operation->setProgressBlock([&outcome](const DownloadOperation::Progress &p) { outcome.progress.append(p); });
        operation->setCompletionBlocks([&outcome] { outcome.succeeded = true; },
                                       [&outcome](const DownloadOperation::Error &e) {
                                           outcome.failed = true;
                                           outcome.code = e.code;
                                       });
        operation->start();
        return operation;
    }
};

TEST_F(DownloadOperationTest, AnswersEndAsSuccessOrFailureWithWhatTheFileKeeps)
{
    const QByteArray bytes = body(300000);
    const QString source = serve(bytes);
    // kept is what the target must hold afterwards: the first 120000 bytes of the download cut
    // off, and nothing of an error page. A code of -1 stands for a failure without an exact code
    // to compare.
    struct Case {
        const char *name;
        devserver::Reply reply;
        bool succeeds;
        int code;
        QByteArray kept;
    } cases[] = {
        {"whole file", devserver::Reply::file(source), true, 0, bytes},
        {"chunked", devserver::Reply::file(source).withChunkedBody(), true, 0, bytes},
        {"cut off", devserver::Reply::file(source).withDropAfter(120000), false, -1, bytes.left(120000)},
        {"not found", devserver::Reply::raw("<html>missing</html>", "text/html", 404), false, 404, QByteArray()},
        {"server error", devserver::Reply::json(QVariantMap{}, 500), false, 500, QByteArray()},
        {"empty", devserver::Reply::raw(QByteArray(), "audio/mpeg"), true, 0, QByteArray()},
    };
    for (const Case &c : cases) {
        // The cases share the target, so what the last one left is removed first.
        QFile::remove(target());
        server().setReply("book", "GET", "/velt_book/a.bin", c.reply);
        Outcome outcome;
        auto operation = start(QStringLiteral("a.bin"), outcome, false);
        ASSERT_TRUE(testsupport::waitFor([&] { return outcome.done(); })) << c.name;
        EXPECT_EQ(outcome.succeeded, c.succeeds) << c.name;
        if (!c.succeeds) {
            if (c.code > 0) {
                EXPECT_EQ(outcome.code, c.code) << c.name;
            }
            EXPECT_NE(outcome.code, DownloadOperation::kCancelledCode) << c.name;
        }
        EXPECT_EQ(targetBytes(), c.kept) << c.name;
    }
}

TEST_F(DownloadOperationTest, ProgressCountsThisRequestAndTheWholeFile)
{
    const QByteArray bytes = body(200000);
    // Throttled so that the body arrives in several pieces; at least three reports are wanted
    // below.
    server().setReply("book", "GET", "/velt_book/a.bin", devserver::Reply::file(serve(bytes)).withThrottle(400000));
    Outcome outcome;
    auto operation = start(QStringLiteral("a.bin"), outcome);
    ASSERT_TRUE(testsupport::waitFor([&] { return outcome.done(); }));
    ASSERT_TRUE(outcome.succeeded);
    ASSERT_GT(outcome.progress.size(), 2);
    qint64 sum = 0;
    for (const auto &p : outcome.progress) {
        // bytesRead is the size of one piece, the totals are running sums. Starting without a kept
        // part, the counts for the request and for the file agree; the resumed download below sets
        // them apart.
        sum += p.bytesRead;
        EXPECT_EQ(p.totalBytesRead, sum);
        EXPECT_EQ(p.fileBytesRead, sum);
        EXPECT_EQ(p.totalBytesExpected, 200000);
        EXPECT_EQ(p.fileBytesExpected, 200000);
    }
    EXPECT_EQ(sum, 200000);
}

// A cut-off download is continued with a byte range into a byte-identical file.
TEST_F(DownloadOperationTest, AKeptPartIsContinuedWithARangeRequest)
{
    const QByteArray bytes = body(250000);
    const QString source = serve(bytes);
    server().setReply("book", "GET", "/velt_book/a.bin", devserver::Reply::file(source).withDropAfter(100000));
    Outcome first;
    auto operation = start(QStringLiteral("a.bin"), first);
    ASSERT_TRUE(testsupport::waitFor([&] { return first.done(); }));
    ASSERT_TRUE(first.failed);
    ASSERT_EQ(targetBytes().size(), 100000);

    server().setReply("book", "GET", "/velt_book/a.bin", devserver::Reply::file(source));
    server().clearRequests();
    Outcome second;
    operation = start(QStringLiteral("a.bin"), second);
    ASSERT_TRUE(testsupport::waitFor([&] { return second.done(); }));
    ASSERT_TRUE(second.succeeded);
    EXPECT_EQ(targetBytes(), bytes);
    ASSERT_EQ(server().requests().size(), 1);
    // Bytes 0 to 99999 are kept, so the range begins at 100000. This request then brings 150000
    // bytes, while the file's count ends at 250000.
    EXPECT_EQ(server().requests().first().header("range"), "bytes=100000-");
    ASSERT_FALSE(second.progress.isEmpty());
    EXPECT_EQ(second.progress.last().totalBytesRead, 150000);
    EXPECT_EQ(second.progress.last().fileBytesRead, 250000);
    EXPECT_EQ(second.progress.last().fileBytesExpected, 250000);

    // A whole file kept: the server's 416 says there is nothing more.
    Outcome third;
    // All 250000 bytes are there, the last at offset 249999, so a further range has nothing to ask
    // for. That must count as success and leave the file as it was.
    operation = start(QStringLiteral("a.bin"), third);
    ASSERT_TRUE(testsupport::waitFor([&] { return third.done(); }));
    EXPECT_TRUE(third.succeeded);
    EXPECT_EQ(targetBytes(), bytes);
}

TEST_F(DownloadOperationTest, CancellingFailsWithTheCancelledCodeOnce)
{
    server().setReply("book", "GET", "/velt_book/a.bin", devserver::Reply::file(serve(body(400000))).withThrottle(50000));
    Outcome outcome;
    auto operation = start(QStringLiteral("a.bin"), outcome);
    ASSERT_TRUE(testsupport::waitFor([&] { return !outcome.progress.isEmpty(); }));
    // The failure is reported inside cancel(): the checks follow without a wait.
    operation->cancel();
    EXPECT_TRUE(operation->isCancelled());
    EXPECT_TRUE(outcome.failed);
    EXPECT_EQ(outcome.code, DownloadOperation::kCancelledCode);
    // Cleared so that a second report, from the repeated cancel() or from the ended transfer,
    // would show.
    outcome.failed = false;
    operation->cancel();
    testsupport::settle(300);
    EXPECT_FALSE(outcome.failed);
    EXPECT_FALSE(outcome.succeeded);
}

// An announced length that never comes: nothing for the stall time-out is a failure.
TEST_F(DownloadOperationTest, ATransferThatReceivesNothingForThirtySecondsFails)
{
    auto &clock = useManualScheduler();
    server().setReply("book", "GET", "/velt_book/a.bin", devserver::Reply::never());
    Outcome outcome;
    auto operation = start(QStringLiteral("a.bin"), outcome);
    // The clock moves only once the request has reached the server, so the transfer is under way.
    // The limit is 30000 ms: 29999 does nothing, one more fails it.
    ASSERT_TRUE(waitForRequests(1));
    clock.advance(29999);
    EXPECT_FALSE(outcome.done());
    clock.advance(1);
    EXPECT_TRUE(outcome.failed);
    EXPECT_EQ(outcome.code, DownloadOperation::kStalledCode);
}

} // namespace
