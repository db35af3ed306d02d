/*
 * Builds a scrolling mail form in code, fills it once from an optional source mail and sends what
 * it holds. Two inputs arrive after the form is built: the category list, requested in
 * viewDidLoad, and the recipients, handed over by the picker through getContacts. sendMessage
 * joins them: it turns the shown category name back into a code, reduces the recipients to unique
 * code and type pairs and passes both to MailRequests. The request callbacks hold a guarded
 * pointer, so a reply that comes after the screen is gone is dropped.
 */
#include "office/mail/SendMessageViewController.h"

#include "office/mail/AddContactViewController.h"
#include "office/mail/MailLogin.h"
#include "office/mail/MailRequests.h"
#include "core/CustomTextView.h"
#include "core/MenuCell.h"
#include "Tool/ToolClass.h"
#include "model/JsonValue.h"

#include "platform/app/Application.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Images.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardAvoidance.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>

namespace {

QString typeButtonStyle(const QString &image)
{
    // border-image scales the picture to the button's size, where background-image would tile it
    // at its own size.
    return QStringLiteral("QPushButton{border:none;border-image:url(%1);text-align:left;padding-left:8px;color:rgb(60,60,60);}")
        .arg(platform::Images::resourcePath(image));
}

} // namespace

SendMessageViewController::SendMessageViewController(QObject *parent) : PushedMailScreen(parent) {}

int SendMessageViewController::bodyScrollExtra()
{
    return platform::Application::sharedApplication().screenSize() == QSize(320, 568) ? 120 : 65;
}

double SendMessageViewController::keyboardHeight() const
{
    // Until viewDidLoad has created the avoidance object, the platform's own keyboard height is
    // the answer.
    return m_keyboard ? m_keyboard->keyboardHeight() : platform::Keyboard::height();
}

void SendMessageViewController::viewDidLoad()
{
    PushedMailScreen::viewDidLoad();
    setTitle(QStringLiteral("写邮件"));
    m_typearr.clear();
    m_receiversIdArray.clear();
    m_nameArray.clear();
    m_contactsArr.clear();
    // The form comes first: the keyboard avoidance takes its scroll view, and the menu takes its
    // position from the type button.
    buildForm();
    m_keyboard = new platform::KeyboardAvoidance(m_scrollView, {screenHeight() - 64, 130, bodyScrollExtra()}, this);
    // The reply reloads m_menu, which is created just below, so this relies on the reply arriving
    // after viewDidLoad has returned.
    loadType();

    m_menu = new platform::TableView(m_scrollView->contentView(), platform::TableView::Style::Plain);
    m_menu->setObjectName(QStringLiteral("typeMenu"));
    // The menu is a child of the scrolled content, so it moves with the button it hangs from. The
    // button ends at 104 + 32 = 136, so the menu covers 136 to 296 and overlaps the body, which
    // starts at 148; showtable raises it for that reason.
    m_menu->setGeometry(m_typeBtn->x(), m_typeBtn->y() + m_typeBtn->height(), m_typeBtn->width(), kMenuHeight);
    m_menu->setStyleSheet(QStringLiteral("#typeMenu{border:1.2px solid rgb(211,211,211);background:white;}"));
    m_menu->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    m_menu->setDataSource(this);
    m_menu->setDelegate(this);
    m_menu->hide();

    navigationItem()->setRightBarButtonItem(platform::BarButtonItem::withImage(
        platform::Images::named(QStringLiteral("sendMessage_normal.png")), QStringLiteral("sendMessageButton"), this,
        [this] { sendMessage(); }, QSize(40, 20)));
}

void SendMessageViewController::buildForm()
{
    const int w = screenWidth();
    m_scrollView = new platform::ScrollView(view());
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    m_scrollView->setGeometry(0, 0, w, screenHeight() - 64);
    // The content is 244 points taller than the frame (screen height + 180 against screen height -
    // 64), so the form can scroll even with no keyboard up.
    m_scrollView->setContentSize(QSize(w, screenHeight() + 180));
    QWidget *content = m_scrollView->contentView();
    auto caption = [content](const QString &t, int y) {
        auto *l = new QLabel(t, content);
        l->setGeometry(10, y, 55, 36);
    };
    // The last argument is the room left free on the right. On a screen 320 wide the recipients
    // field is 320 - 65 - 52 = 203 wide and ends at 268, just before the add button at 274.
    auto field = [this, content, w](const QString &name, int y, int right) {
        auto *f = new QLineEdit(content);
        f->setObjectName(name);
        f->setGeometry(65, y, w - 65 - right, 36);
        connect(f, &QLineEdit::returnPressed, this, [this] { endEditing(); });
        return f;
    };
    caption(QStringLiteral("收件人:"), 10);
    m_contactTF = field(QStringLiteral("contactTF"), 10, 52);
    // The recipients come from the picker (and, for a reply, the sender) alone: what the
    // field shows is whom the mail goes to, so it takes no typing that would change nothing.
    m_contactTF->setReadOnly(true);
    // Read-only alone would still let a tap or the Tab key focus the field.
    m_contactTF->setFocusPolicy(Qt::NoFocus);
    m_addButton = new QPushButton(QStringLiteral("+"), content);
    m_addButton->setObjectName(QStringLiteral("addContactsButton"));
    m_addButton->setGeometry(w - 46, 10, 36, 36);
    connect(m_addButton, &QPushButton::clicked, this, [this] { addContacts(); });
    caption(QStringLiteral("主  题:"), 56);
    m_titleTF = field(QStringLiteral("titleTF"), 56, 10);
    m_titleTF->setPlaceholderText(QStringLiteral("请输入标题"));
    caption(QStringLiteral("类  型:"), 102);
    m_typeBtn = new QPushButton(content);
    m_typeBtn->setObjectName(QStringLiteral("typeBtn"));
    // Qt flips a checkable button before it emits clicked, and changeType reads the flipped state
    // as the wanted one.
    m_typeBtn->setCheckable(true);
    m_typeBtn->setGeometry(65, 104, 150, 32);
    setTypeButtonOpen(false);
    connect(m_typeBtn, &QPushButton::clicked, this, [this] { changeType(); });
    m_contents = new CustomTextView(QRect(10, 148, w - 20, 240), content);
    m_contents->setObjectName(QStringLiteral("contents"));
    m_contents->setPlaceholder(QStringLiteral("请输入内容"));
    m_contents->setStyleSheet(QStringLiteral("#contents{border:1px solid rgb(211,211,211);border-radius:5px;}"));
    // Only the body reports its focus to the keyboard avoidance; the single-line fields get no
    // filter.
    m_contents->installEventFilter(this);
}

bool SendMessageViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The event's type first: while the text view is being destroyed it is no longer a
    // CustomTextView, and reading the guarded pointer would cast it as one.
    if (event->type() == QEvent::FocusIn && watched == m_contents && m_keyboard)
        m_keyboard->fieldDidBeginEditing(m_contents);
    // The filter only observes: the event goes on to the base class, so the text view still
    // receives its focus.
    return PushedMailScreen::eventFilter(watched, event);
}

void SendMessageViewController::endEditing()
{
    // Clearing focus on a field that has none does nothing, so there is no need to find the active
    // one. The pointers are null until buildForm has run.
    for (QWidget *w : {static_cast<QWidget *>(m_titleTF.data()), static_cast<QWidget *>(m_contents.data()),
                       static_cast<QWidget *>(m_contactTF.data())})
        if (w)
            w->clearFocus();
}

void SendMessageViewController::viewWillAppear(bool animated)
{
    PushedMailScreen::viewWillAppear(animated);
    // The source mail and the reply flag must be set before the first appearance, because this
    // flag keeps a later one from reaching the fields.
    if (!m_filled) {
        m_filled = true;
        fillForm();
    }
}

void SendMessageViewController::fillForm()
{
    // A reply starts with the sender as its one recipient and leaves subject, body and category
    // blank. With a mail but no reply flag it is the reverse: those three are copied and the
    // recipients stay empty.
    if (m_isReply && m_filemodel) {
        auto sender = std::make_shared<GroupModel>();
        sender->setName(JsonValue::text(m_filemodel->senderName()));
        sender->setCode(JsonValue::text(m_filemodel->senderCode()));
        // getContacts looks for this same type when it checks that the sender is still among the
        // recipients, so the two places must agree.
        sender->setType(QStringLiteral("2"));
        m_contactsArr.append(sender);
        m_contactTF->setText(JsonValue::text(m_filemodel->senderName()));
        return;
    }
    m_contents->setText(m_filemodel ? JsonValue::text(m_filemodel->content()) : QString());
    m_titleTF->setText(m_filemodel ? JsonValue::text(m_filemodel->fileTitle()) : QString());
    // Only the name is copied. sendMessage looks its code up in the loaded list, so a category
    // that is not in that list counts as not filled in.
    m_typeBtn->setText(m_filemodel ? JsonValue::text(m_filemodel->categoryName()) : QString());
}

void SendMessageViewController::addContacts()
{
    auto *picker = new AddContactViewController;
    picker->setAddcontactDelegate(this);
    navigationController()->pushViewController(picker, true);
}

void SendMessageViewController::getContacts(const QList<std::shared_ptr<GroupModel>> &contacts)
{
    m_contactsArr = contacts;
    if (m_isReply && m_filemodel) {
        const QString code = JsonValue::text(m_filemodel->senderCode());
        // Code and type must both match. If the sender has code "17", a picked entry with code
        // "17" and type "1" is somebody else, and the sender is still added.
        const bool present = std::any_of(m_contactsArr.begin(), m_contactsArr.end(), [&](const auto &c) {
            return JsonValue::text(c->code()) == code && JsonValue::text(c->type()) == QStringLiteral("2");
        });
        if (!present) {
            auto sender = std::make_shared<GroupModel>();
            sender->setName(JsonValue::text(m_filemodel->senderName()));
            sender->setCode(code);
            sender->setType(QStringLiteral("2"));
            m_contactsArr.append(sender);
        }
    }
    // The names are rebuilt from the whole list, since the picker can be used repeatedly and old
    // names would pile up. Two contacts A and B show as "A,B".
    m_nameArray.clear();
    for (const auto &c : m_contactsArr)
        m_nameArray << JsonValue::text(c->name());
    m_contactTF->setText(m_nameArray.join(QLatin1Char(',')));
}

void SendMessageViewController::setTypeButtonOpen(bool open)
{
    // Selecting a row closes the menu without a click on the button, so the checked state is set
    // here along with the picture. setChecked does not emit clicked, so changeType is not entered
    // again.
    m_typeBtn->setChecked(open);
    m_typeBtn->setStyleSheet(typeButtonStyle(open ? QStringLiteral("类型副本.png") : QStringLiteral("类型副本2.png")));
}

void SendMessageViewController::changeType()
{
    // The click has already flipped the checkable button.
    setTypeButtonOpen(m_typeBtn->isChecked());
    showtable();
}

void SendMessageViewController::showtable()
{
    // This flips the menu's own hidden flag and does not look at the button. Both start closed and
    // changeType and didSelectRowAtIndexPath move them together; calling this alone would put them
    // out of step.
    m_menu->setVisible(m_menu->isHidden());
    if (m_menu->isVisible())
        m_menu->raise();
}

void SendMessageViewController::loadType()
{
    // An invalid reply leaves the list empty, and sendMessage then stops at its incomplete-form
    // alert because no name resolves to a code.
    QPointer<SendMessageViewController> self(this);
    MailRequests::getFileTypeList([self](const QVariant &reply) {
        if (self && reply.isValid())
            self->afterChangetype(reply);
    });
}

void SendMessageViewController::afterChangetype(const QVariant &reply)
{
    // Categories are added to the end and only viewDidLoad empties the list, so the screen counts
    // on one load.
    m_typearr.append(MailRequests::categories(reply));
    m_menu->reloadData();
}

platform::TableViewCell *SendMessageViewController::cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    // qobject_cast passes null through, so the one check below covers both an empty reuse queue
    // and a cell of another class.
    auto *cell = qobject_cast<MenuCell *>(table->dequeueReusableCellWithIdentifier(QStringLiteral("iden")));
    if (!cell)
        cell = MenuCell::getCell();
    // The row count comes from m_typearr, so each change to that list must be followed by a reload
    // or a row could lie past its end.
    cell->titleLabel()->setText(JsonValue::text(m_typearr.at(ip.row)->categoryName()));
    return cell;
}

void SendMessageViewController::didSelectRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    if (ip.row >= 0 && ip.row < m_typearr.size())
        m_typeBtn->setText(JsonValue::text(m_typearr.at(ip.row)->categoryName()));
    setTypeButtonOpen(false);
    m_menu->hide();
    // Without this the chosen row could still be highlighted when the menu opens again.
    table->deselectRowAtIndexPath(ip, false);
}

void SendMessageViewController::alert(const QString &message)
{
    (new platform::AlertView(QStringLiteral("提示"), message, nullptr, QStringLiteral("确定"), {}))->show();
}

void SendMessageViewController::sendMessage()
{
    endEditing();
    QString categoryCode;
    // The button's text is the only record of the choice. The loop runs to the end, so if two
    // categories share a name, the later one's code is used.
    for (const auto &t : m_typearr)
        if (JsonValue::text(t->categoryName()) == m_typeBtn->text())
            categoryCode = JsonValue::text(t->categoryCode());
    // An empty body is allowed; category, recipients and subject are required.
    if (categoryCode.isEmpty() || m_contactTF->text().isEmpty() || m_titleTF->text().isEmpty()) {
        alert(QStringLiteral("请检查信息是否填写完整"));
        return;
    }
    m_receiversIdArray.clear();
    QSet<QPair<QString, QString>> seen;
    for (const auto &c : m_contactsArr) {
        // The same code under two types names two receivers: ("5", "1") and ("5", "2") are both
        // kept, while a second ("5", "2") is skipped. Order of first appearance is preserved.
        const QPair<QString, QString> key{JsonValue::text(c->code()), JsonValue::text(c->type())};
        if (seen.contains(key))
            continue;
        seen.insert(key);
        m_receiversIdArray.append(QVariantMap{{QStringLiteral("code"), c->code()}, {QStringLiteral("type"), c->type()}});
    }
    m_jsonData = ToolClass::objectToJsonString(m_receiversIdArray).value_or(QString()).toUtf8();
    if (m_receiversIdArray.isEmpty()) {
        alert(QStringLiteral("请选择收件人\n并请确保设备联网"));
        return;
    }
    // Login is asked for last, so an incomplete form does not bring up the login screen. Nothing
    // resumes the send afterwards: the user taps send again.
    if (!MailLogin::ensure(this))
        return;
    // The indicator stays up until afterSendMessage hides it, so that method has to hide it before
    // it looks at the outcome.
    showHUD(QStringLiteral("正在发送"));
    QPointer<SendMessageViewController> self(this);
    MailRequests::sendFile(m_titleTF->text(), categoryCode, m_contents->toPlainText(), m_receiversIdArray,
                           [self](const QVariant &reply) {
                               if (self)
                                   self->afterSendMessage(reply);
                           });
}

void SendMessageViewController::afterSendMessage(const QVariant &reply)
{
    hideHUD();
    // An invalid reply means no usable answer and is reported as a timeout; a valid one succeeds
    // when its "result" is not zero.
    if (!reply.isValid()) {
        showTextMessage(QStringLiteral("发送超时，请稍后重试"));
        return;
    }
    showTextMessage(JsonValue::intValue(reply.toMap().value(QStringLiteral("result"))) != 0 ? QStringLiteral("发送成功")
                                                                                             : QStringLiteral("发送失败"));
}
