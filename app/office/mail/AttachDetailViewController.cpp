/*
 * Shows a local attachment file in a web view, or a short notice page when its type is not on the
 * list of types the view can show. viewDidLoad creates the view and calls loadData, which chooses
 * between the two. viewWillDisappear tears the view down, after which loadData does nothing.
 */
#include "office/mail/AttachDetailViewController.h"

#include "office/mail/AttachmentFiles.h"
#include "model/JsonValue.h"

#include <QFileInfo>

AttachDetailViewController::AttachDetailViewController(QObject *parent) : PushedMailScreen(parent) {}

bool AttachDetailViewController::canShowInPage(const QString &fileName)
{
    static const QStringList shown = {"txt", "htm", "html", "png", "jpg", "jpeg", "gif", "bmp", "webp", "svg", "pdf"};
    // Only the part after the last dot counts, in any letter case: "Report.PDF" is shown, while
    // "a.tar.gz" and a name without a dot are not.
    return shown.contains(QFileInfo(fileName).suffix().toLower());
}

QString AttachDetailViewController::unsupportedPage(const QString &fileName)
{
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                          "<meta name=\"viewport\" content=\"width=device-width\"></head>"
                          "<body style=\"font-family:sans-serif;text-align:center;padding-top:80px;color:#555\">"
                          "<p id=\"unsupported\">无法在此预览该类型的文件</p><p>%1</p>"
                          "<p style=\"font-size:13px\">附件已下载到本机，请用其他应用打开。</p></body></html>")
        .arg(fileName.toHtmlEscaped());
}

void AttachDetailViewController::viewDidLoad()
{
    PushedMailScreen::viewDidLoad();
    setTitle(m_model ? JsonValue::text(m_model->attachmentName()) : QStringLiteral("附件详情"));
    m_webView = new platform::WebView(view());
    m_webView->setObjectName(QStringLiteral("webView"));
    m_webView->setGeometry(0, 0, screenWidth(), screenHeight() - 64);
    m_webView->setScalesPageToFit(true);
    m_webView->show();
    loadData();
}

void AttachDetailViewController::loadData()
{
    if (!m_model || !m_webView)
        return;
    const QString path = AttachmentFiles::localPath(*m_model);
    const QString name = JsonValue::text(m_model->attachmentName());
    // The type is judged by the local path, not by the displayed name.
    if (canShowInPage(path))
        m_webView->loadRequest(QUrl::fromLocalFile(path));
    else
        m_webView->loadHTMLString(unsupportedPage(name.isEmpty() ? QFileInfo(path).fileName() : name));
}

void AttachDetailViewController::viewWillDisappear(bool animated)
{
    PushedMailScreen::viewWillDisappear(animated);
    cleanWebView();
}

void AttachDetailViewController::cleanWebView()
{
    if (!m_webView)
        return;
    m_webView->loadHTMLString(QString());
    m_webView->setParent(nullptr);
    m_webView->setDelegate(nullptr);
    m_webView->stopLoading();
    m_webView->deleteLater();
    // deleteLater leaves the object alive for now, so the pointer is cleared by hand; a second
    // call then returns at once.
    m_webView = nullptr;
}
