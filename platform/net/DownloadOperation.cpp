/*
 * Downloads one address into a file, optionally continuing what an earlier run left there. The
 * start sends the request, the answer's headers decide whether the file is appended to or started
 * over, and each chunk is written and flushed before progress is told. The end of the reply is
 * then judged by status, network error and byte count. Success, failure, cancelling and stalling
 * share one way out, which marks the operation finished, releases the reply, file and timer, and
 * only then calls a handler. An operation is good for one run.
 */
#include "platform/net/DownloadOperation.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

namespace platform {

namespace {

// The first call must come on the application's thread, since a QObject cannot have a parent that
// lives in another thread.
QNetworkAccessManager &manager()
{
    // One per run, gone with the application (and made again by a later one, as in tests).
    static QPointer<QNetworkAccessManager> shared;
    if (!shared) {
        shared = new QNetworkAccessManager(QCoreApplication::instance());
        shared->setProxy(QNetworkProxy::NoProxy);
    }
    return *shared;
}

// "bytes A-B/SIZE" -> A and SIZE; "bytes */SIZE" -> -1 and SIZE.
bool parseContentRange(const QByteArray &value, qint64 *start, qint64 *size)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^bytes\s+(?:(\d+)-\d+|\*)/(\d+)$)"));
    const auto match = pattern.match(QString::fromLatin1(value.trimmed()));
    if (!match.hasMatch())
        return false;
    *start = match.captured(1).isEmpty() ? -1 : match.captured(1).toLongLong();
    *size = match.captured(2).toLongLong();
    return true;
}

} // namespace

DownloadOperation::DownloadOperation(const QUrl &url, const QString &targetPath, bool resume, QObject *parent)
    : QObject(parent), m_url(url), m_target(targetPath), m_resume(resume)
{
}

DownloadOperation::~DownloadOperation()
{
    // Deleting a running operation ends it silently: the handlers are dropped before the reply is
    // torn down.
    m_success = nullptr;
    m_failure = nullptr;
    m_progress = nullptr;
    endReply();
}

void DownloadOperation::start()
{
    if (m_reply || m_finished)
        return;
    QNetworkRequest request(m_url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    const QFileInfo existing(m_target);
    // With 400 bytes kept, the request asks for "bytes=400-". A missing or empty file gives 0, and
    // no range is sent.
    m_offset = (m_resume && existing.isFile()) ? existing.size() : 0;
    if (m_offset > 0)
        request.setRawHeader("Range", "bytes=" + QByteArray::number(m_offset) + '-');
    m_reply = manager().get(request);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &DownloadOperation::onMetaData);
    connect(m_reply, &QNetworkReply::readyRead, this, &DownloadOperation::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &DownloadOperation::onFinished);
    // Armed from the start, so the limit also covers connecting and waiting for the headers.
    armStallTimer();
}

void DownloadOperation::cancel()
{
    if (m_finished || m_cancelled)
        return;
    m_cancelled = true;
    // The failure handler runs inside this call, before cancel() returns.
    fail(kCancelledCode, QStringLiteral("cancelled"));
}

void DownloadOperation::onMetaData()
{
    if (m_headersChecked || !m_reply)
        return;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 0)
        return; // no status line yet
    // Reached from the signal and again from each read; the flag keeps the file from being opened,
    // and perhaps truncated, a second time.
    m_headersChecked = true;
    if (status < 200 || status >= 300)
        return; // judged when the answer ends: a 416 may say the file is already whole
    qint64 start = 0;
    qint64 size = -1;
    bool append = false;
    if (status == 206 && parseContentRange(m_reply->rawHeader("Content-Range"), &start, &size)) {
        if (start != m_offset) {
            fail(QNetworkReply::ProtocolFailure, QStringLiteral("range answered from %1, asked from %2").arg(start).arg(m_offset));
            return;
        }
        append = true;
        // For an offset of 400 and "bytes 400-999/1000", 600 bytes are still to come.
        m_expected = size - m_offset;
    } else {
        m_offset = 0; // the whole body: the file starts over
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        m_expected = length.isValid() ? length.toLongLong() : -1;
    }
    // Opened only after a 2xx status, so an error answer leaves the kept part untouched.
    m_file = new QFile(m_target, this);
    if (!m_file->open(append ? (QIODevice::WriteOnly | QIODevice::Append) : (QIODevice::WriteOnly | QIODevice::Truncate)))
        fail(kWriteFailedCode, m_file->errorString());
}

void DownloadOperation::onReadyRead()
{
    if (!m_reply)
        return;
    onMetaData();
    if (!m_file) {
        if (m_reply)
            m_reply->readAll(); // an error page: read and dropped
        return;
    }
    const QByteArray chunk = m_reply->readAll();
    if (chunk.isEmpty())
        return;
    // Each chunk restarts the wait: a slow download goes on as long as something keeps arriving.
    armStallTimer();
    // The flush hands the bytes to the system before progress is told, and brings out write errors
    // that buffering would hide, such as a full disk.
    if (m_file->write(chunk) != chunk.size() || !m_file->flush()) {
        fail(kWriteFailedCode, m_file->errorString());
        return;
    }
    m_received += chunk.size();
    if (m_progress) {
        Progress p;
        p.bytesRead = chunk.size();
        p.totalBytesRead = m_received;
        p.totalBytesExpected = m_expected;
        // The first three figures count this run, the file figures add the kept part: with 400
        // kept and 150 of 600 received, these are 550 of 1000.
        p.fileBytesRead = m_offset + m_received;
        p.fileBytesExpected = m_expected < 0 ? -1 : m_offset + m_expected;
        QPointer<DownloadOperation> self(this);
        m_progress(p);
        if (!self)
            return;
    }
}

void DownloadOperation::onFinished()
{
    if (!m_reply || m_finished)
        return;
    // Takes in what is still unread before judging the end; this may itself fail the operation,
    // hence the second check.
    onReadyRead();
    if (m_finished || !m_reply)
        return;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 416 && m_offset > 0) {
        qint64 start = 0;
        qint64 size = -1;
        if (parseContentRange(m_reply->rawHeader("Content-Range"), &start, &size) && size == m_offset) {
            succeed(); // what was kept is the whole file
            return;
        }
    }
    if (m_reply->error() != QNetworkReply::NoError && (status < 200 || status >= 300 || !m_file)) {
        fail(status > 0 ? status : int(m_reply->error()), m_reply->errorString());
        return;
    }
    if (status < 200 || status >= 300) {
        fail(status, QStringLiteral("HTTP %1").arg(status));
        return;
    }
    // A transfer that broke off after a good status: the network error is reported, as a 2xx code
    // would not tell of a failure.
    if (m_reply->error() != QNetworkReply::NoError) {
        fail(int(m_reply->error()), m_reply->errorString());
        return;
    }
    if (m_expected >= 0 && m_received != m_expected) {
        fail(QNetworkReply::RemoteHostClosedError,
             QStringLiteral("%1 of %2 bytes arrived").arg(m_received).arg(m_expected));
        return;
    }
    if (!m_file) {
        // A 2xx answer without a body: an empty file.
        m_file = new QFile(m_target, this);
        if (!m_file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            fail(kWriteFailedCode, m_file->errorString());
            return;
        }
    }
    succeed();
}

void DownloadOperation::armStallTimer()
{
    auto &scheduler = Scheduler::instance();
    if (m_stallTimer)
        scheduler.cancel(m_stallTimer);
    m_stallTimer = scheduler.after(m_stallMs, this, [this] {
        // This timer has already fired, so its id is cleared before endReply() would cancel it.
        m_stallTimer = 0;
        fail(kStalledCode, QStringLiteral("nothing received for %1 ms").arg(m_stallMs));
    });
}

void DownloadOperation::endReply()
{
    if (m_stallTimer) {
        if (Scheduler *scheduler = Scheduler::instanceIfMade())
            scheduler->cancel(m_stallTimer);
        m_stallTimer = 0;
    }
    if (m_reply) {
        QNetworkReply *reply = m_reply;
        // Cleared and disconnected before abort(), which emits finished at once and would
        // otherwise re-enter onFinished().
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        // Deleted later because this often runs inside one of the reply's own signals.
        reply->deleteLater();
    }
    if (m_file) {
        m_file->close();
        delete m_file;
        m_file = nullptr;
    }
}

void DownloadOperation::fail(int code, const QString &text)
{
    if (m_finished)
        return;
    m_finished = true;
    // Closes the file but does not remove it, so a later operation can resume from what was
    // written.
    endReply();
    // Moved to a local, the handler outlives this object should it delete the operation; nothing
    // may touch a member after the call.
    if (auto failure = std::move(m_failure))
        failure(Error{code, text});
}

void DownloadOperation::succeed()
{
    if (m_finished)
        return;
    m_finished = true;
    // The file is closed before the handler hears of it, so the handler can open or move it.
    endReply();
    if (auto success = std::move(m_success))
        success();
}

} // namespace platform
