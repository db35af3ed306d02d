/*
 * Fetches one address into a file with an object that owns itself. The static start moves to the
 * application's thread and makes the object, the constructor sends the request, onReadyRead
 * streams the body into a QSaveFile, and onFinished commits or discards it, calls back and
 * schedules the deletion. Once m_refused is set, no more data reaches the file and no commit
 * happens.
 */
#include "Tool/FileDownload.h"

#include "platform/net/ReplyBody.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QThread>

Q_LOGGING_CATEGORY(lcDownload, "anlan.net.download")

namespace {

bool isLoopback(const QUrl &url)
{
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

void FileDownload::start(const QUrl &url, const QString &filePath, std::function<void()> done,
                         std::function<void()> failed)
{
    QCoreApplication *app = QCoreApplication::instance();
    // Without an application object there is no event loop to run the transfer, and neither
    // callback is called.
    if (!app)
        return;
    // The network objects and s_live belong to the main thread, so a call from another thread is
    // queued there and start runs again.
    if (QThread::currentThread() != app->thread()) {
        QMetaObject::invokeMethod(app, [url, filePath, done = std::move(done), failed = std::move(failed)]() mutable {
            start(url, filePath, std::move(done), std::move(failed));
        }, Qt::QueuedConnection);
        return;
    }
    // No pointer is kept: the object deletes itself after onFinished, and the application as its
    // parent covers a transfer still running at exit.
    new FileDownload(url, filePath, std::move(done), std::move(failed));
}

FileDownload::FileDownload(const QUrl &url, const QString &filePath, std::function<void()> done,
                           std::function<void()> failed)
    : QObject(QCoreApplication::instance()), m_filePath(filePath), m_done(std::move(done)), m_failed(std::move(failed)),
      m_manager(new QNetworkAccessManager(this))
{
    ++s_live;
    if (isLoopback(url))
        m_manager->setProxy(QNetworkProxy::NoProxy);
    m_reply = m_manager->get(QNetworkRequest(url));
    connect(m_reply, &QNetworkReply::readyRead, this, &FileDownload::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &FileDownload::onFinished);
}

FileDownload::~FileDownload()
{
    --s_live;
}

// HTTP answers count only with a 2xx status; other schemes have no status and count when
// the transfer itself succeeded.
bool FileDownload::statusAccepted() const
{
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // An HTTP reply without a status never got an answer, so it is not accepted; the prefix test
    // covers https as well.
    if (!status.isValid())
        return !m_reply->url().scheme().startsWith(QLatin1String("http"));
    const int code = status.toInt();
    return code >= 200 && code < 300;
}

void FileDownload::onReadyRead()
{
    if (m_refused) {
        m_reply->readAll();
        return;
    }
    if (!m_file) {
        // The status is checked before the file is made, so a refused answer leaves no temporary
        // file.
        if (!statusAccepted()) {
            m_refused = true;
            m_reply->readAll();
            return;
        }
        m_file = std::make_unique<QSaveFile>(m_filePath);
        if (!m_file->open(QIODevice::WriteOnly)) {
            qCWarning(lcDownload) << "cannot write" << m_filePath << m_file->errorString();
            // Set before the abort, because aborting makes the reply emit finished, and onFinished
            // must already find the refusal.
            m_refused = true;
            m_reply->abort();
            return;
        }
    }
    const QByteArray chunk = m_reply->readAll();
    m_written += chunk.size();
    if (m_file->write(chunk) != chunk.size()) {
        qCWarning(lcDownload) << "write failed" << m_filePath << m_file->errorString();
        m_refused = true;
        m_reply->abort();
    }
}

void FileDownload::onFinished()
{
    bool saved = false;
    if (!m_refused && m_reply->error() == QNetworkReply::NoError && statusAccepted()) {
        onReadyRead(); // whatever is still buffered; also opens the file for an empty body
        // A reply without an error can still be incomplete, so the bytes written are checked
        // before the commit.
        if (!m_refused && !platform::ReplyBody::isWhole(*m_reply, m_written)) {
            qCInfo(lcDownload) << "download cut short" << m_reply->url().toDisplayString() << m_written << "of"
                               << m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() << "bytes";
            m_refused = true;
        }
        saved = !m_refused && m_file && m_file->commit();
    } else {
        qCInfo(lcDownload) << "download failed" << m_reply->url().toDisplayString()
                           << m_reply->errorString();
    }
    if (m_file && !saved)
        m_file->cancelWriting();
    // The file is closed before the callbacks run, so they can open or replace the target.
    m_file.reset();
    m_reply->deleteLater();
    // Deletion waits for the event loop, which keeps this object and its callbacks alive while
    // they run. liveCount still includes this download during them.
    deleteLater();
    if (saved && m_done)
        m_done();
    else if (!saved && m_failed)
        m_failed();
}
