#pragma once

#include "office/mail/AttachMentModel.h"
#include "office/mail/PushedMailScreen.h"

#include "platform/ui/WebView.h"

#include <QPointer>
#include <memory>

// Shows the downloaded copy of an attachment in a web view, titled with its file name. A
// file type the web engine cannot show (a Word file, say) gets a page that says so, never a
// blank screen. Leaving the screen empties and drops the web view.
class AttachDetailViewController : public PushedMailScreen {
    Q_OBJECT
public:
    explicit AttachDetailViewController(QObject *parent = nullptr);

    std::shared_ptr<AttachMentModel> model() const { return m_model; }
    void setModel(std::shared_ptr<AttachMentModel> model) { m_model = std::move(model); }
    platform::WebView *webView() const { return m_webView; }

    // Whether the web engine shows files of this name's type itself.
    static bool canShowInPage(const QString &fileName);
    // The page shown in place of a file the engine cannot show.
    static QString unsupportedPage(const QString &fileName);

    void loadData();
    void viewWillDisappear(bool animated) override;
    void cleanWebView();

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<AttachMentModel> m_model;
    QPointer<platform::WebView> m_webView;
};
