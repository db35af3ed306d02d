/*
 * Turns a local PDF file into an HTML page of images and draws each image when it is asked for.
 * addressFor checks the file, records its path in a set shared by the whole process and returns an
 * address in the custom scheme. Requests for that address reach requestStarted, which refuses
 * paths outside the set, answers a plain address with the HTML and one with a page number with a
 * PNG. Both kinds of answer read the same loaded document, replaced when another path is asked
 * for.
 */
#include "platform/ui/webengine/PdfPages.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPdfDocument>
#include <QSet>
#include <QUrlQuery>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>


namespace platform {

namespace {

const QByteArray kPdfScheme = QByteArrayLiteral("anlan-pdf");
// Pictures are drawn this wide: twice a phone page's width and a little more.
constexpr int kPdfPictureWidth = 800;

// Paths are added and not removed, so a file once shown stays servable until the process ends.
QSet<QString> &servedPdfFiles()
{
    static QSet<QString> files;
    return files;
}

bool looksLikePdf(const QString &path)
{
    if (QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
        return true;
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(5) == "%PDF-";
}

void replyWith(QWebEngineUrlRequestJob *job, const QByteArray &type, const QByteArray &bytes)
{
    // The job owns the buffer, so the bytes outlive this call and go when the job does.
    auto *buffer = new QBuffer(job);
    buffer->setData(bytes);
    job->reply(type, buffer);
}

QByteArray pdfDocumentPage(const QString &path, QPdfDocument *document)
{
    QByteArray html = QByteArrayLiteral(
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\"><title>");
    html += QFileInfo(path).fileName().toHtmlEscaped().toUtf8();
    html += QByteArrayLiteral("</title><style>html,body{margin:0;background:#e6e6e6}"
                              "img{display:block;width:100%;height:auto;background:#fff;margin:0 0 6px 0}"
                              "</style></head><body>");
    for (int i = 0; i < document->pageCount(); ++i) {
        const QSizeF size = document->pagePointSize(i);
        // The relative address keeps the document's path and adds the page index, from 0. The size
        // in points, at least 1, gives the engine each picture's proportions before it loads, so
        // lazy loading can tell which are near.
        html += QStringLiteral("<img src=\"?page=%1\" width=\"%2\" height=\"%3\" loading=\"lazy\" alt=\"\">")
                    .arg(i)
                    .arg(qMax(1, qRound(size.width())))
                    .arg(qMax(1, qRound(size.height())))
                    .toUtf8();
    }
    html += QByteArrayLiteral("</body></html>");
    return html;
}

} // namespace

void PdfPages::registerScheme()
{
    QWebEngineUrlScheme scheme(kPdfScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
}

void PdfPages::install(QWebEngineProfile *profile)
{
    profile->installUrlSchemeHandler(kPdfScheme, new PdfPages(profile));
}

QUrl PdfPages::addressFor(const QUrl &url)
{
    if (!url.isLocalFile() || !url.query().isEmpty())
        return url;
    // requestStarted looks the path up by exact text, so the absolute form goes both into the set
    // and into the address.
    const QString path = QFileInfo(url.toLocalFile()).absoluteFilePath();
    if (!QFileInfo(path).isFile() || !looksLikePdf(path))
        return url;
    servedPdfFiles().insert(path);
    QUrl address;
    address.setScheme(QString::fromLatin1(kPdfScheme));
    address.setPath(path);
    return address;
}

QPdfDocument *PdfPages::open(const QString &path)
{
    if (m_path != path || !m_document) {
        delete m_document.data();
        m_path = path;
        m_document = new QPdfDocument(this);
        if (m_document->load(path) != QPdfDocument::Error::None) {
            // Deleting empties the QPointer, so the caller gets null, and the next request for
            // this path tries to load it again.
            delete m_document.data();
            m_path.clear();
        }
    }
    return m_document;
}

void PdfPages::requestStarted(QWebEngineUrlRequestJob *job)
{
    const QUrl url = job->requestUrl();
    const QString path = url.path();
    if (!servedPdfFiles().contains(path)) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    QPdfDocument *document = open(path);
    if (!document) {
        job->fail(QWebEngineUrlRequestJob::RequestFailed);
        return;
    }
    const QUrlQuery query(url);
    if (!query.hasQueryItem(QStringLiteral("page"))) {
        replyWith(job, "text/html", pdfDocumentPage(path, document));
        return;
    }
    bool ok = false;
    const int page = query.queryItemValue(QStringLiteral("page")).toInt(&ok);
    if (!ok || page < 0 || page >= document->pageCount()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    const QSizeF points = document->pagePointSize(page);
    // A page of 595 by 842 points becomes 800 by 1132 pixels. Without a width it is drawn square,
    // and the height is held between 1 and 6400.
    const int height = points.width() > 0 ? qRound(kPdfPictureWidth * points.height() / points.width()) : kPdfPictureWidth;
    QImage picture = document->render(page, QSize(kPdfPictureWidth, qBound(1, height, 8 * kPdfPictureWidth)));
    if (picture.isNull()) {
        job->fail(QWebEngineUrlRequestJob::RequestFailed);
        return;
    }
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    picture.save(&out, "PNG");
    replyWith(job, "image/png", png);
}

} // namespace platform
