#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QSaveFile;

// One plain GET whose body becomes a file. The body is written to a temporary file next to
// the target and renamed over it only when the whole body of a 2xx answer has arrived, so an
// error page or a cut transfer never appears at the target path. The completion runs on the
// main thread, after the rename, and only on success; `failed`, when given, runs instead
// on any failure (nothing at the target then).
class FileDownload : public QObject {
    Q_OBJECT
public:
    static void start(const QUrl &url, const QString &filePath, std::function<void()> done,
                      std::function<void()> failed = {});
    // Downloads made and not yet gone (each goes on the main loop's turn after it ended).
    static int liveCount() { return s_live; }

private:
    FileDownload(const QUrl &url, const QString &filePath, std::function<void()> done, std::function<void()> failed);
    ~FileDownload() override;

    void onReadyRead();
    void onFinished();
    bool statusAccepted() const;

    QString m_filePath;
    std::function<void()> m_done;
    std::function<void()> m_failed;
    QNetworkAccessManager *m_manager = nullptr;
    QNetworkReply *m_reply = nullptr;
    std::unique_ptr<QSaveFile> m_file;
    bool m_refused = false;
    qint64 m_written = 0; // body bytes put into the file
    static inline int s_live = 0; // main thread only
};
