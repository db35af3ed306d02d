#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>

#include "platform/app/Scheduler.h"

class QFile;
class QNetworkReply;

namespace platform {

// One HTTP GET whose body goes into a target file. With `resume` on and bytes already in
// the target file, it asks only for the rest ("Range: bytes=N-") and appends a 206 answer;
// a 200 answer starts the file over. Progress, success and failure come on the main thread.
// A non-2xx answer, a body cut short, a transfer that receives nothing for `stallTimeoutMs`
// and a file that cannot be written are failures; cancel() fails with kCancelledCode. The
// target keeps whatever arrived, so a later operation can continue it.
class DownloadOperation : public QObject {
    Q_OBJECT
public:
    static constexpr int kCancelledCode = -999;
    static constexpr int kStalledCode = -1001;
    static constexpr int kWriteFailedCode = -3000;

    struct Progress {
        qint64 bytesRead = 0;          // in this delivery
        qint64 totalBytesRead = 0;     // in this request
        qint64 totalBytesExpected = -1; // in this request (-1 when the server does not say)
        qint64 fileBytesRead = 0;      // in the target file, continued part included
        qint64 fileBytesExpected = -1;  // the whole file (-1 when unknown)
    };
    struct Error {
        int code = 0; // kCancelledCode, kStalledCode, kWriteFailedCode, an HTTP status or Qt's network error
        QString text;
    };

    DownloadOperation(const QUrl &url, const QString &targetPath, bool resume, QObject *parent = nullptr);
    ~DownloadOperation() override;

    void setProgressBlock(std::function<void(const Progress &)> block) { m_progress = std::move(block); }
    void setCompletionBlocks(std::function<void()> success, std::function<void(const Error &)> failure)
    {
        m_success = std::move(success);
        m_failure = std::move(failure);
    }
    void setStallTimeoutMs(int ms) { m_stallMs = ms; }

    void start();
    void cancel();
    bool isCancelled() const { return m_cancelled; }
    bool isFinished() const { return m_finished; }
    QUrl url() const { return m_url; }
    QString targetPath() const { return m_target; }

private:
    void onMetaData();
    void onReadyRead();
    void onFinished();
    void armStallTimer();
    void fail(int code, const QString &text);
    void succeed();
    void endReply();

    QUrl m_url;
    QString m_target;
    bool m_resume;
    int m_stallMs = 30'000;
    std::function<void(const Progress &)> m_progress;
    std::function<void()> m_success;
    std::function<void(const Error &)> m_failure;

    QPointer<QNetworkReply> m_reply;
    QFile *m_file = nullptr;
    qint64 m_offset = 0;   // bytes kept from before this request
    qint64 m_received = 0; // bytes of this request written
    qint64 m_expected = -1;
    bool m_headersChecked = false;
    bool m_cancelled = false;
    bool m_finished = false;
    Scheduler::TimerId m_stallTimer = 0;
};

} // namespace platform
