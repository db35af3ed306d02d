/*
 * Runs the advice board as a chain of replies: the topic is fetched first and becomes the header,
 * then advice pages are asked for and merged into m_models, which the table callbacks read. The
 * page number is derived from the size of m_models, so that list is the whole paging state and any
 * change to it shifts the next request. Login state is read afresh from OAAcountTool where it
 * matters, and a notification redraws the title bar and greeting. The reply blocks hold a QPointer
 * to the controller and leave it alone once it is gone.
 */
#include "account/AdviceViewController.h"

#include "account/AccountSession.h"
#include "account/AdviceCell.h"
#include "account/AdviceStore.h"
#include "account/HeadView.h"
#include "account/LoginViewController.h"
#include "account/OAAcountTool.h"
#include "core/BaseNavigationController.h"
#include "core/DrawerButtons.h"
#include "model/JsonValue.h"
#include "core/ProgressToast.h"

#include "platform/app/NotificationCenter.h"
#include "platform/app/UserDefaults.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ButtonHold.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Images.h"
#include "platform/ui/RefreshControl.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// Measuring and layout share this width; a text measured at one width and shown at another would
// be cut off or leave a gap.
constexpr int kAdviceTextWidth = 291;
const QString kLoginNotification = QStringLiteral("LoginINandOUT");

// The text is escaped first and newlines become break tags afterwards; in the other order the tags
// themselves would be escaped and shown. The two-argument arg fills both places in one pass, so a
// "%1" typed by a user stays as typed.
QString span(const QString &text, const QString &color)
{
    return QStringLiteral("<span style=\"color:%1\">%2</span>").arg(color, text.toHtmlEscaped().replace('\n', "<br>"));
}

} // namespace

AdviceViewController::AdviceViewController(QObject *parent) : BaseViewController(parent) {}

AdviceViewController::~AdviceViewController()
{
    // The observer block captures `this`, so it has to be unregistered before the object goes. A
    // null center means there is nothing to remove.
    if (auto *center = platform::NotificationCenter::defaultCenterIfMade())
        center->removeObserver(this);
}

int AdviceViewController::calculateHeightWithString(const QString &text, const QFont &font, int labelWidth)
{
    return HeadView::calculateHeightWithString(text, font, labelWidth);
}

// Must agree with the frames set in cellForRowAtIndexPath, which measures the same strings with
// the same font and width. With h1 = 40 and h2 = 20 the row is 115 high: the reply's time line
// starts at 95 and ends at 110, leaving 5. Without a reply the row is 70 high and the time line
// ends at 62.
int AdviceViewController::rowHeight(const AdviceModel &model)
{
    const int h1 = calculateHeightWithString(model.authorPart() + JsonValue::text(model.adviceContent()),
                                             platform::Fonts::system(13), kAdviceTextWidth);
    if (const auto reply = model.reply()) {
        const int h2 = calculateHeightWithString(QStringLiteral("【回复】: ") + JsonValue::text(reply->adviceContent()),
                                                 platform::Fonts::system(13), kAdviceTextWidth);
        return h1 + 25 + 15 + h2 + 15;
    }
    return h1 + 30;
}

void AdviceViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // The title bar names the board while the topic loads, too.
    setTitle(QStringLiteral("建议区"));
    m_commentTableview = new platform::TableView(view());
    m_commentTableview->setObjectName(QStringLiteral("commentTableview"));
    m_commentTableview->setGeometry(0, 0, screenWidth(), screenHeight() - 64);
    m_commentTableview->setBackgroundColor(Qt::transparent);
    m_commentTableview->setDataSource(this);
    m_commentTableview->setDelegate(this);
    // Stays hidden until mergePage holds at least one record. The header sits inside the table, so
    // it appears at that moment too.
    m_commentTableview->hide();
    ProgressToast::showMessage(QStringLiteral("加载中"), view());
    QPointer<AdviceViewController> self(this);
    AdviceStore::getTopicWithBlock([self](const QVariant &reply) {
        if (self)
            self->topicArrived(reply);
    });
}

// Both outcomes end in initData, so the bar buttons and the footer exist even when the topic
// failed. m_headView is then null, which is why its users check it first.
void AdviceViewController::topicArrived(const QVariant &reply)
{
    if (reply.typeId() == QMetaType::QVariantMap) {
        // A set "msg" wins over the topic's own text. A missing "topic" turns into an empty map,
        // so the nested lookup finds nothing and the text stays null.
        const QVariantMap map = reply.toMap();
        QString topic;
        if (JsonValue::isSet(map.value(QStringLiteral("msg"))))
            topic = JsonValue::text(map.value(QStringLiteral("msg")));
        else if (JsonValue::isSet(map.value(QStringLiteral("topic")).toMap().value(QStringLiteral("topicContent"))))
            topic = JsonValue::text(map.value(QStringLiteral("topic")).toMap().value(QStringLiteral("topicContent")));
        m_headView = new HeadView(QRect(0, 0, screenWidth(), 250), topic.isEmpty() ? QString() : topic);
        // The page's block has to run after this function is done: initSomething, reached through
        // initData below, empties m_models, and a page merged earlier would be lost. The footer
        // does not exist yet either, hence the null checks on m_footView.
        loadData();
    } else {
        m_failureLabel = new QLabel(QStringLiteral("获取数据失败 请检查网络"), view());
        m_failureLabel->setObjectName(QStringLiteral("failureLabel"));
        m_failureLabel->setGeometry((screenWidth() - 200) / 2, 80, 200, 30);
        m_failureLabel->setAlignment(Qt::AlignCenter);
        m_failureLabel->show();
    }
    // Ends the loading toast that viewDidLoad put on the same view, on success and failure alike.
    ProgressToast::hideHUDForView(view());
    initData();
}

void AdviceViewController::initData()
{
    initSomething();
    initNavButtons();
    initView();
}

void AdviceViewController::initSomething()
{
    setTitle(QStringLiteral("建议区"));
    view()->setAutoFillBackground(true);
    QPalette pal = view()->palette();
    pal.setColor(QPalette::Window, QColor(230, 230, 230));
    view()->setPalette(pal);
    m_models.clear();
    auto &center = platform::NotificationCenter::defaultCenter();
    // Dropping an earlier registration first keeps a single observer if this runs again.
    center.removeObserver(this, kLoginNotification);
    center.addObserver(this, kLoginNotification, [this](const platform::Notification &) { initNavButtons(); });
    if (m_headView) {
        m_commentTableview->setTableHeaderView(m_headView);
        QObject::connect(m_headView->sendButtom(), &QPushButton::clicked, this, [this] { sendAction(); });
    }
}

// Runs at setup and again on kLoginNotification, building both bar buttons anew from the current
// user code. A null code means logged out; an empty but non-null one counts as logged in.
void AdviceViewController::initNavButtons()
{
    const bool loggedIn = !OAAcountTool::getOAUserCode().isNull();
    navigationItem()->setLeftBarButtonItem(
        platform::BarButtonItem::withImage(platform::Images::named(QStringLiteral("返回按钮.png")),
                                           QStringLiteral("leftDrawerButton"), this, [this] { leftDrawerButtonPress(); }));

    auto *right = new QPushButton(loggedIn ? QStringLiteral("退出") : QStringLiteral("登陆"));
    right->setObjectName(QStringLiteral("rightDrawerButton"));
    right->setFixedSize(44, 44);
    right->setFlat(true);
    QObject::connect(right, &QPushButton::clicked, this, [this] { rightDrawerButtonPres(); });
    navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(right));

    if (m_headView) {
        QLabel *name = m_headView->nameLabel();
        if (loggedIn) {
            // Only this greeting carries markup, and the name goes through span, so a character
            // such as & in it is shown literally. The other branch switches the format back for
            // plain text.
            name->setTextFormat(Qt::RichText);
            name->setText(QStringLiteral("欢迎您 ") + span(OAAcountTool::getOAUserRealName(), QStringLiteral("orange")));
        } else {
            name->setTextFormat(Qt::PlainText);
            name->setText(QStringLiteral("点击右上方登陆"));
        }
    }
    view()->update();
}

void AdviceViewController::initView()
{
    m_footView = new platform::RefreshControl(platform::RefreshControl::Kind::Footer);
    m_footView->setObjectName(QStringLiteral("footView"));
    // The table from viewDidLoad must exist by now. Pulling the footer leads to loadData, and both
    // outcomes of that request end the refreshing state.
    m_footView->setScrollView(m_commentTableview);
    m_footView->setBeginRefreshingBlock([this] { refreshView(); });
}

void AdviceViewController::refreshView() { loadData(); }

void AdviceViewController::leftDrawerButtonPress() { DrawerButtons::toggleLeft(); }

void AdviceViewController::rightDrawerButtonPres()
{
    // The login state is read at the press and not taken from the button's title. Logging out
    // needs a confirmation, logging in opens the login screen at once.
    if (OAAcountTool::getOAUserCode().isNull()) {
        presentViewController(new BaseNavigationController(new LoginViewController), true);
        return;
    }
    auto *alert = new platform::AlertView(QStringLiteral("提示"), QStringLiteral("确定退出当前账号？"), this,
                                          QStringLiteral("取消"), {QStringLiteral("确定")});
    alert->setTag(kLogoutAlertTag);
    alert->show();
}

void AdviceViewController::clickedButtonAtIndex(platform::AlertView *alert, int buttonIndex)
{
    // The tag tells the logout question from other alerts of this delegate; button 1 is 确定, and
    // any other index changes nothing.
    if (alert->tag() == kLogoutAlertTag && buttonIndex == 1)
        logout();
}

void AdviceViewController::logout()
{
    // The board's logout keeps the chosen city ("cityNow"), unlike the right menu's.
    auto &defaults = platform::UserDefaults::standardUserDefaults();
    defaults.removeObjectForKey(QStringLiteral("loginState"));
    AccountSession::logoutKeepingLoginState();
}

void AdviceViewController::loadData()
{
    // Integer division: 0 records ask for page 1, 30 for page 2, and 45 for page 2 once more,
    // whose first 15 mergePage skips. The map is a named, non-const variable because
    // requestMessageWithParams adds "pageSize" to it.
    QVariantMap params{{QStringLiteral("pageNumber"), int(m_models.size()) / AdviceStore::kPageSize + 1}};
    QPointer<AdviceViewController> self(this);
    AdviceStore::requestMessageWithParams(
        params,
        [self](const AdviceModelList &page, int) {
            if (self)
                self->mergePage(page);
        },
        [self] {
            // Without this the footer would stay refreshing and no page could be asked again.
            if (!self)
                return;
            if (self->m_footView)
                self->m_footView->endRefreshing();
            ProgressToast::showError(QStringLiteral("加载失败，请稍后再试"), self->view());
        });
}

void AdviceViewController::mergePage(const QList<std::shared_ptr<AdviceModel>> &page)
{
    // k counts the records already held from the page just asked for. With 45 held, k is 15: a
    // page of 20 adds its last 5 and makes 50, while one of 15 or fewer adds nothing. This relies
    // on m_models being unchanged since the request and on the server keeping its order.
    const int k = int(m_models.size()) % AdviceStore::kPageSize;
    if (k == 0)
        m_models.append(page);
    else if (page.size() > k)
        m_models.append(page.mid(k));
    if (!m_models.isEmpty())
        m_commentTableview->show();
    // Reloading follows the append because the row count and the cells are read straight from
    // m_models. The refreshing state ends even if nothing was added, so the footer can be pulled
    // again.
    m_commentTableview->reloadData();
    if (m_footView)
        m_footView->endRefreshing();
}

void AdviceViewController::sendAction()
{
    if (!m_headView)
        return;
    const QString text = m_headView->inputView()->toPlainText();
    // Only spaces and tabs at the two ends are ignored for the emptiness test, which works on a
    // copy; the advice is sent as typed, outer blanks included.
    static const QRegularExpression blanks(QStringLiteral("^[ \\t]+|[ \\t]+$"));
    if (QString(text).remove(blanks).isEmpty()) {
        ProgressToast::showError(QStringLiteral("请填写内容"), view());
        return;
    }
    QVariantMap params{{QStringLiteral("adviceContent"), text}};
    const QString userCode = OAAcountTool::getOAUserCode();
    // Without a login the key is left out altogether, which makes the advice anonymous.
    if (!userCode.isNull())
        params.insert(QStringLiteral("userCode"), userCode);
    QPointer<AdviceViewController> self(this);
    // The reply block keeps this hold and releases it before looking at self, so the release does
    // not depend on the controller still being there.
    auto hold = platform::ButtonHold::hold(m_headView->sendButtom());
    AdviceStore::sendAvdice(params, [self, text, hold](bool accepted) {
        hold->release();
        if (!self)
            return;
        if (accepted) {
            // Cleared only now, and only if the person has not started another text.
            if (self->m_headView && self->m_headView->inputView()->toPlainText() == text)
                self->m_headView->inputView()->clear();
            ProgressToast::showSuccess(QStringLiteral("提交成功，请等待审核"), self->view());
        } else {
            ProgressToast::showError(QStringLiteral("提交失败"), self->view());
        }
    });
}

// Cells are reused, so texts, frames and visibility are set on each call. A cell that last showed
// a reply would otherwise keep it under a record that has none.
platform::TableViewCell *AdviceViewController::cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    auto *cell = qobject_cast<AdviceCell *>(table->dequeueReusableCellWithIdentifier(AdviceCell::identifier()));
    if (!cell)
        cell = new AdviceCell;
    cell->setBackgroundColor(Qt::transparent);
    cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
    const auto &model = m_models.at(ip.row);
    const QFont font13 = platform::Fonts::system(13);
    // Measured on the bare text, the same string rowHeight uses; the tags added by span take up no
    // room on screen.
    const int h1 = calculateHeightWithString(model->authorPart() + JsonValue::text(model->adviceContent()), font13,
                                             kAdviceTextWidth);
    cell->contentLabel()->setFont(font13);
    cell->contentLabel()->setText(span(model->authorPart(), QStringLiteral("orange"))
                                  + span(JsonValue::text(model->adviceContent()), QStringLiteral("black")));
    cell->contentLabel()->setGeometry(12, 5, kAdviceTextWidth, h1);
    cell->timeLabel()->setFont(platform::Fonts::system(10));
    cell->timeLabel()->setStyleSheet(QStringLiteral("color: lightgray;"));
    cell->timeLabel()->setText(JsonValue::text(model->time()));
    cell->timeLabel()->setGeometry(12, h1 + 7, kAdviceTextWidth, 15);
    if (const auto reply = model->reply()) {
        const int h2 = calculateHeightWithString(QStringLiteral("【回复】: ") + JsonValue::text(reply->adviceContent()),
                                                 font13, kAdviceTextWidth);
        cell->rContentLabel()->setFont(font13);
        cell->rContentLabel()->setText(span(QStringLiteral("【回复】: "), QStringLiteral("red"))
                                       + span(JsonValue::text(reply->adviceContent()), QStringLiteral("darkgray")));
        // The first time line ends at h1 + 22, the reply starts 10 below it, and the reply's own
        // time follows 3 below the reply's end. Changing an offset here means changing rowHeight
        // as well.
        cell->rContentLabel()->setGeometry(12, h1 + 32, kAdviceTextWidth, h2);
        cell->rTimeLabel()->setFont(platform::Fonts::system(10));
        cell->rTimeLabel()->setStyleSheet(QStringLiteral("color: lightgray;"));
        cell->rTimeLabel()->setText(QStringLiteral(" %1").arg(JsonValue::text(reply->time())));
        cell->rTimeLabel()->setGeometry(12, h1 + 35 + h2, kAdviceTextWidth, 15);
        cell->rContentLabel()->show();
        cell->rTimeLabel()->show();
    } else {
        cell->rContentLabel()->hide();
        cell->rTimeLabel()->hide();
    }
    return cell;
}

int AdviceViewController::heightForRowAtIndexPath(platform::TableView *, platform::IndexPath ip)
{
    return rowHeight(*m_models.at(ip.row));
}

void AdviceViewController::didSelectRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    // Rows lead nowhere, so the selection is dropped at once.
    table->deselectRowAtIndexPath(ip, true);
}
