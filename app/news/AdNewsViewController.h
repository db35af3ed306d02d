/*
 * Declares a screen that takes a web address as text and shows it in one web view.
 */
#pragma once

#include "core/BaseViewController.h"

#include "platform/ui/WebView.h"

#include <QPointer>

// "广告新闻": the web page of an advertisement row, filling the screen.
class AdNewsViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit AdNewsViewController(QObject *parent = nullptr);

    QString adNewsUrl() const { return m_adNewsUrl; }
    void setAdNewsUrl(const QString &url) { m_adNewsUrl = url; }
    platform::WebView *adWebView() const { return m_adWebView; }

protected:
    void viewDidLoad() override;

private:
    QString m_adNewsUrl;
    // Null until viewDidLoad() creates the view, and null again once the view has been destroyed.
    QPointer<platform::WebView> m_adWebView;
};
