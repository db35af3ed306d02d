/*
 * Takes a password change from the form to the server and applies the answer locally. Confirming
 * validates the three texts, then posts them with the user code that was read when the view
 * loaded. The new password is held in a member from sending until the reply, so the value stored
 * on success is the one that was sent, whatever the field holds by then. A reply object pops the
 * screen if it is on top, and its message is shown on the screen beneath. Keyboard notifications
 * supply the height used to scroll a focused field into view.
 */
#include "account/ChangePassWordViewController.h"

#include "account/OAAcountTool.h"
#include "data/DOVDataService.h"
#include "model/JsonValue.h"
#include "Tool/ToolClass.h"

#include "platform/app/Keychain.h"
#include "platform/app/NotificationCenter.h"
#include "platform/app/UserDefaults.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>

ChangePassWordViewController::ChangePassWordViewController(QObject *parent) : BaseViewController(parent)
{
    auto &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, platform::Keyboard::willShowNotification(), [this](const platform::Notification &n) {
        const QRect frame = n.userInfo.value(platform::Keyboard::frameEndKey()).toRect();
        m_keyboardHeight = frame.height();
    });
    center.addObserver(this, platform::Keyboard::willHideNotification(), [this](const platform::Notification &) {
        // The observers are registered in the constructor, before viewDidLoad builds the form, so
        // the scroll view can still be null here.
        if (m_scrollView)
            m_scrollView->setContentOffset(QPoint(0, 0), false);
    });
}

ChangePassWordViewController::~ChangePassWordViewController()
{
    // The handlers registered in the constructor capture a raw this, so they must be gone before
    // the object is.
    if (auto *center = platform::NotificationCenter::defaultCenterIfMade())
        center->removeObserver(this);
}

QString ChangePassWordViewController::validationMessage(const QString &oldPass, const QString &newPass,
                                                        const QString &again)
{
    // The order decides which message wins: empty fields, then a mismatch, then the pattern. Since
    // both new texts are equal by the last check, matching one is enough. The old password only
    // has to be non-empty, so one that does not fit the pattern can still be replaced. For
    // example, "abc12" entered twice passes the first two checks and fails the third, having five
    // characters.
    if (newPass.isEmpty() || again.isEmpty() || oldPass.isEmpty())
        return QStringLiteral("请确保信息填写完整");
    if (newPass != again)
        return QStringLiteral("密码前后不一致");
    static const QRegularExpression pattern(regexUserPass());
    if (!pattern.match(newPass).hasMatch())
        return QStringLiteral("请输入正确的密码");
    return QString();
}

void ChangePassWordViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("修改密码"));
    // Gives a field focused before the first keyboard notification a height to work with.
    m_keyboardHeight = platform::Keyboard::height(); // none on a device without an on-screen keyboard
    buildForm();
    m_userCode = OAAcountTool::getOAUserCode();
}

void ChangePassWordViewController::buildForm()
{
    const int w = screenWidth();
    m_scrollView = new platform::ScrollView(view());
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    m_scrollView->setGeometry(0, 0, w, screenHeight() - 64);
    m_scrollView->setAutoFillBackground(true);
    QPalette pal = m_scrollView->palette();
    pal.setColor(QPalette::Window, ToolClass::hexStringToColor(QStringLiteral("e6e6e6")));
    m_scrollView->setPalette(pal);
    // The content is 64 taller than the visible area set above, so the form can scroll even
    // without a keyboard.
    m_scrollView->setContentSize(QSize(w, screenHeight()));
    QWidget *content = m_scrollView->contentView();

    const QString captions[3] = {QStringLiteral("原密码"), QStringLiteral("新密码"), QStringLiteral("确认新密码")};
    const QString names[3] = {QStringLiteral("oldPassTF"), QStringLiteral("userpassTF"), QStringLiteral("againPassTF")};
    QLabel *labels[3];
    QLineEdit *fields[3];
    for (int i = 0; i < 3; ++i) {
        labels[i] = new QLabel(captions[i], content);
        // Rows are 80 apart: captions at 30, 110 and 190, fields 25 below them. The last field
        // ends at 215 + 35 = 250, clear of the button at 290.
        labels[i]->setGeometry(20, 30 + i * 80, w - 40, 20);
        labels[i]->setStyleSheet(QStringLiteral("color: #7d7d7d;"));
        fields[i] = new QLineEdit(content);
        fields[i]->setObjectName(names[i]);
        fields[i]->setGeometry(20, 55 + i * 80, w - 40, 35);
        fields[i]->setEchoMode(QLineEdit::Password);
        fields[i]->setStyleSheet(QStringLiteral("QLineEdit{border:1px solid #c8c8c8; border-radius:5px; background:white;}"));
        // Focus events of the fields reach textFieldDidBeginEditing through eventFilter.
        fields[i]->installEventFilter(this);
        // The pointer is copied into the lambda because the local array is gone when the signal
        // fires.
        QObject::connect(fields[i], &QLineEdit::returnPressed, this, [this, f = fields[i]] { textFieldShouldReturn(f); });
    }
    fields[1]->setPlaceholderText(QStringLiteral("6到8位字母或数字"));
    m_label = labels[0];
    m_label1 = labels[1];
    m_label2 = labels[2];
    m_oldPassTF = fields[0];
    m_userpassTF = fields[1];
    m_againPassTF = fields[2];

    m_confirmButton = new QPushButton(QStringLiteral("确定"), content);
    m_confirmButton->setObjectName(QStringLiteral("confirmButton"));
    m_confirmButton->setGeometry(20, 290, w - 40, 40);
    QObject::connect(m_confirmButton, &QPushButton::clicked, this, [this] { confirmAction(); });
}

void ChangePassWordViewController::confirmAction()
{
    const QString message = validationMessage(m_oldPassTF->text(), m_userpassTF->text(), m_againPassTF->text());
    if (!message.isEmpty()) {
        showTextMessage(message);
        return;
    }
    loadData();
}

void ChangePassWordViewController::loadData()
{
    showHUD(QStringLiteral("正在请求"));
    m_sentPassword = m_userpassTF->text();
    const QVariantMap params{{QStringLiteral("userCode"), m_userCode},
                             {QStringLiteral("password"), m_oldPassTF->text()},
                             {QStringLiteral("userPass"), m_sentPassword}};
    // The reply may arrive after the screen has been destroyed; the guarded pointer is then null
    // and the callback returns without touching it.
    QPointer<ChangePassWordViewController> self(this);
    DOVDataService::requestWithURL(passwordPath(), params, QStringLiteral("POST"), [self](const QVariant &reply) {
        if (!self)
            return;
        self->hideHUD();
        // Nothing, or a reply that is not an object: the form stays as it is.
        if (reply.typeId() == QMetaType::QVariantMap)
            self->afterload(reply.toMap());
    });
}

void ChangePassWordViewController::afterload(const QVariantMap &reply)
{
    // Only 0 and 1 produce a message. With another value the text stays empty and the screen, if
    // on top, is popped silently.
    const qint64 result = JsonValue::intValue(reply.value(QStringLiteral("result")));
    QString message;
    if (result == 0) {
        message = JsonValue::text(reply.value(QStringLiteral("errMsg")));
        if (message.isEmpty())
            message = QStringLiteral("修改失败");
    } else if (result == 1) {
        // The office gate and the chat stream log in with the stored password: keep it the
        // account's real one, and the remembered login with it.
        auto &defaults = platform::UserDefaults::standardUserDefaults();
        // Only an entry that already exists is replaced, so a password change does not create a
        // stored login where there was none. The keychain item below follows the same rule, judged
        // by its account name.
        if (defaults.contains(QStringLiteral("OApassword"))) {
            defaults.setObject(m_sentPassword, QStringLiteral("OApassword"));
            defaults.synchronize();
        }
        platform::KeychainItemWrapper item(OAAcountTool::keychainIdentifier());
        if (!item.objectForKey(platform::kSecAttrAccount).toString().isEmpty())
            item.setObject(m_sentPassword, platform::kSecValueData);
        message = QStringLiteral("修改成功");
    }
    platform::NavigationController *nav = navigationController();
    // If another screen is on top, a pop would remove that one instead, so the message is shown
    // here and the stack is left alone.
    if (!nav || nav->topViewController() != this) {
        if (!message.isEmpty())
            showTextMessage(message);
        return;
    }
    nav->popViewControllerAnimated(true);
    // This screen goes with its toasts: the message shows on the screen that shows again.
    if (message.isEmpty())
        return;
    // This relies on topViewController naming the screen beneath as soon as the pop has been
    // called. A screen of another type makes the cast null and gets no message.
    if (auto *below = qobject_cast<BaseViewController *>(nav->topViewController()))
        below->showTextMessage(message);
}

void ChangePassWordViewController::textFieldDidBeginEditing(QLineEdit *field)
{
    if (!m_scrollView)
        return;
    // How far the field's top plus 60 would reach below the keyboard's upper edge. With a screen
    // height of 667 and a keyboard of 350, the third field gives 215 + 60 + 350 - 603 = 22, so the
    // view scrolls to 122. With a keyboard of 300 the result is -28 and nothing moves.
    const double d = field->geometry().y() + 60 + m_keyboardHeight - (screenHeight() - 64);
    if (d > 0)
        m_scrollView->setContentOffset(QPoint(0, int(d + 100)), true);
}

bool ChangePassWordViewController::textFieldShouldReturn(QLineEdit *)
{
    endEditing();
    return true;
}

bool ChangePassWordViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (auto *field = qobject_cast<QLineEdit *>(watched))
            textFieldDidBeginEditing(field);
    }
    // The event is passed on, so the field still does its own focus handling.
    return BaseViewController::eventFilter(watched, event);
}
