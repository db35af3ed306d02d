#pragma once

#include <QPointer>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

class QPdfDocument;
class QWebEngineProfile;

namespace platform {

// Local PDF documents shown as a page of their pages, each drawn by Qt PDF when the page
// scrolls near it. The engine's own viewer looks up fonts for every document by reading each
// installed font file whole, which with the Chinese font collections kept a document white
// for seven seconds and more; drawn here, a page shows in tens of milliseconds.
//
// Addresses are "anlan-pdf:<file path>" for the document's page and "…?page=N" for one
// page's picture. Only files a page was asked to show are served, and only to local pages.
class PdfPages final : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    // Registers the scheme; before the engine starts.
    static void registerScheme();
    // Serves the scheme to the profile's pages; once, after the engine started.
    static void install(QWebEngineProfile *profile);
    // The address that shows `url` when it is a local PDF document (by its name or its first
    // bytes), allowing it to be served; `url` itself otherwise.
    static QUrl addressFor(const QUrl &url);

    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    // The document last drawn from, kept open while its pages are asked for one by one.
    QPdfDocument *open(const QString &path);

    QString m_path;
    QPointer<QPdfDocument> m_document;
};

} // namespace platform
