/*
 * Shows a title over a read-only text with a close button. Once the widgets are built, m_stateID
 * decides where the words come from: 1 sends m_messageId to the server and lets DataProcessing
 * write the reply into the widgets, while any other value copies the strings already set on the
 * controller. The state and its strings or id must therefore be set before the view loads.
 */
#include "broadcast/BlessViewController.h"

#include "data/DOVDataService.h"
#include "model/JsonValue.h"

#include "platform/app/Application.h"
#include "platform/ui/Fonts.h"

#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

BlessViewController::BlessViewController(QObject *parent)
    : platform::ViewController(parent)
{
}

void BlessViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    QWidget *root = view();
    const QSize screen = platform::Application::sharedApplication().screenSize();
    const int w = screen.width();
    const int h = screen.height();

    auto *title = new QLabel(root);
    title->setObjectName(QStringLiteral("titleLabel"));
    title->setGeometry(20, 40, w - 40, 56);
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    title->setFont(platform::Fonts::bold(18));
    m_titleLabel = title;

    auto *text = new QTextEdit(root);
    text->setObjectName(QStringLiteral("messageTextView"));
    // With h = 568 the text runs from 106 to 484, which leaves 16 above the close button at 500.
    text->setGeometry(15, 106, w - 30, h - 190);
    text->setReadOnly(true);
    text->setFrameStyle(QFrame::NoFrame);
    text->setFont(platform::Fonts::system(15));
    m_messageTextView = text;

    auto *button = new QPushButton(QStringLiteral("关闭"), root);
    button->setObjectName(QStringLiteral("buttonUI"));
    button->setGeometry((w - 120) / 2, h - 68, 120, 40);
    button->setStyleSheet(QStringLiteral("QPushButton{background:rgb(99,168,6);color:white;border:none;border-radius:6px;}"));
    connect(button, &QPushButton::clicked, this, [this] { backAction(); });
    m_buttonUI = button;

    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, QColor(99, 168, 6));
    title->setPalette(palette);

    // This comes last because loadDate writes into the widgets made above and skips those that do
    // not exist yet.
    if (m_stateID == 1)
        requestBless();
    else
        loadDate();
}

// If called before the view has loaded it changes nothing; the strings stay in their members, and
// viewDidLoad calls it again unless the state is 1.
void BlessViewController::loadDate()
{
    if (m_titleLabel)
        m_titleLabel->setText(m_labelString);
    if (m_messageTextView)
        m_messageTextView->setPlainText(m_contentString);
}

void BlessViewController::requestBless()
{
    // The screen can be closed while the request is running; the guarded pointer then turns null
    // and the reply is ignored.
    QPointer<BlessViewController> self(this);
    DOVDataService::requestMessageWithURL(path(), {{"fileCode", m_messageId}, {"fileType", "B"}},
                                          QStringLiteral("POST"), [self](const QVariant &reply) {
                                              if (self)
                                                  self->DataProcessing(reply);
                                          });
}

void BlessViewController::DataProcessing(const QVariant &reply)
{
    // A reply that is not a map converts to an empty one, so result is invalid and the check below
    // ends the method with the widgets unchanged.
    const QVariant result = reply.toMap().value(QStringLiteral("result"));
    if (result.typeId() != QMetaType::QVariantMap)
        return;
    const QVariantMap item = result.toMap();
    // Title and content are taken separately: a field that is missing or null leaves its own
    // widget as it was and does not hold back the other.
    if (item.contains(QStringLiteral("fileTitle")) && !JsonValue::isNull(item.value(QStringLiteral("fileTitle"))) && m_titleLabel)
        m_titleLabel->setText(JsonValue::text(item.value(QStringLiteral("fileTitle"))));
    if (item.contains(QStringLiteral("content")) && !JsonValue::isNull(item.value(QStringLiteral("content"))) && m_messageTextView)
        m_messageTextView->setPlainText(JsonValue::text(item.value(QStringLiteral("content"))));
}

// Does nothing when no controller is found for the button.
void BlessViewController::backAction()
{
    // The screen reaches itself through the owner of its button.
    if (platform::ViewController *owner = platform::viewController(m_buttonUI))
        owner->dismissViewControllerAnimated(true, {});
}
