/*
 * Shows the agreement text and sends the user's signature, both through DOVDataService requests
 * whose replies arrive in callbacks. Loading the view builds the widgets and starts the download;
 * pressing the button starts the signing request. Each request puts up a progress display that its
 * callback takes down before it looks at the reply. A result of 1 closes the screen and moves on
 * to the office area.
 */
#include "account/SignAgreementViewController.h"

#include "account/OAAcountTool.h"
#include "account/OfficeGate.h"
#include "data/DOVDataService.h"
#include "platform/app/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Images.h"
#include "model/JsonValue.h"

#include <QPlainTextEdit>
#include <QPushButton>

SignAgreementViewController::SignAgreementViewController(QObject *parent)
    : BaseViewController(parent)
{
}

void SignAgreementViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("签订协议"));
    const QSize screen = platform::Application::sharedApplication().screenSize();
    const int w = screen.width();
    const int h = screen.height() - 64;

    m_contentTextView = new QPlainTextEdit(view());
    m_contentTextView->setObjectName(QStringLiteral("contentTextView"));
    m_contentTextView->setReadOnly(true);
    // With a screen 667 high, h is 603: the text runs from 10 to 533 and the button from 543 to
    // 587, so the two do not overlap.
    m_contentTextView->setGeometry(10, 10, w - 20, h - 80);
    m_contentTextView->setPlainText(QStringLiteral("协议内容加载中"));

    m_signButton = new QPushButton(QStringLiteral("同意并签订"), view());
    m_signButton->setObjectName(QStringLiteral("signButton"));
    m_signButton->setGeometry(20, h - 60, w - 40, 44);
    m_signButton->setStyleSheet(QStringLiteral("QPushButton{background:#2a8ee0;color:white;border:none;border-radius:4px;font-size:17px;}"));
    connect(m_signButton, &QPushButton::clicked, this, [this] { signAgreementAction(); });

    initNavBarButton();
    // This comes last because the reply writes into the text view, which must exist by then.
    loadAgreementData();
}

void SignAgreementViewController::initNavBarButton()
{
    navigationItem()->setLeftBarButtonItem(platform::BarButtonItem::withImage(
        platform::Images::named(QStringLiteral("返回按钮.png")), QStringLiteral("backButton"), this, [this] { backAction(); }));
}

void SignAgreementViewController::backAction() { dismissViewControllerAnimated(true); }

void SignAgreementViewController::loadAgreementData()
{
    showHUD(QStringLiteral("正在加载"));
    // The reply may arrive after the screen is gone; the QPointer is null then and the callback
    // stops before touching a member.
    QPointer<SignAgreementViewController> self(this);
    DOVDataService::requestMessageWithURL(
        QStringLiteral("/protocolManager/getProtocolToInterface.action"), {}, QStringLiteral("GET"),
        [self](const QVariant &reply) {
            if (!self)
                return;
            self->hideHUD();
            const QVariant content = reply.toMap().value(QStringLiteral("protocolContent"));
            // A reply that is not an object, or has no content set, leaves the loading text in
            // place.
            if (reply.typeId() == QMetaType::QVariantMap && JsonValue::isSet(content))
                self->m_contentTextView->setPlainText(JsonValue::text(content));
        });
}

void SignAgreementViewController::signAgreementAction()
{
    QVariantMap params;
    const QString userCode = OAAcountTool::getOAUserCode();
    // A null code is left out of the parameters altogether, while an empty but non-null one is
    // sent as it is.
    if (!userCode.isNull())
        params.insert(QStringLiteral("userCode"), userCode);
    showHUD(QStringLiteral("正在签订"));
    QPointer<SignAgreementViewController> self(this);
    DOVDataService::requestMessageWithURL(
        QStringLiteral("/protocolManager/signProtocolToInterface.action"), params, QStringLiteral("POST"),
        [self](const QVariant &reply) {
            if (!self)
                return;
            self->hideHUD();
            if (reply.typeId() != QMetaType::QVariantMap)
                return;
            const QVariant result = reply.toMap().value(QStringLiteral("result"));
            // An absent result ends here, so it is never judged as the number 0 and reported as a
            // failed signature.
            if (!result.isValid())
                return;
            // Only 0 and 1 lead to a reaction; with another number the screen stays open without a
            // message.
            const qint64 value = JsonValue::intValue(result);
            if (value == 0)
                self->showTextMessage(QStringLiteral("签订失败，请重试"));
            else if (value == 1)
                self->jumpToTabbar();
        });
}

void SignAgreementViewController::jumpToTabbar()
{
    // The jump is handed to the dismissal as a callback instead of being called after it, and it
    // captures nothing, so it does not depend on the closing screen.
    dismissViewControllerAnimated(true, [] { OfficeGate::jumpToTabbar(); });
}
