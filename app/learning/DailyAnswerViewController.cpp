/*
 * Runs the daily question from loading to the revealed answer. One request fetches the question;
 * its reply leads either to the empty state or to the page, whose panel, login form and buttons
 * are placed in that order because each hangs below the one before. Ticked rows are kept as
 * indexes and turned into an answer text on demand. The stored user code decides what the page
 * offers, so it is read afresh instead of being kept, and a login notice lays the form and buttons
 * out again. A reply with a message brings up the button that reveals the solution.
 */
#include "learning/DailyAnswerViewController.h"

#include "account/AccountSession.h"
#include "account/AnswerRegisterViewController.h"
#include "account/LoginReply.h"
#include "account/LoginView.h"
#include "account/OAAcountTool.h"
#include "core/DrawerButtons.h"
#include "data/DOVDataService.h"
#include "data/ServerConfig.h"
#include "learning/AnswerOptionCell.h"
#include "learning/BGScrollView.h"
#include "learning/DailyAnswerSubmission.h"
#include "learning/EveryDayStore.h"
#include "learning/NoResultBG.h"
#include "learning/QuestionModel.h"
#include "model/JsonValue.h"

#include "platform/app/NotificationCenter.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Compared with the reply's message as a whole string, so it must match the server's wording to
// the character; the same text is then shown on the empty state.
const QString kNoQuestion = QStringLiteral("今日没有答题。");
const QString kServerDown = QStringLiteral("亲~服务器开小差，请稍后再试");
constexpr int kPanelWidthMargin = 13;
} // namespace

DailyAnswerViewController::DailyAnswerViewController(QObject *parent) : BaseViewController(parent) {}

DailyAnswerViewController::~DailyAnswerViewController()
{
    // The observers hold a bare this, so they must be gone before the object is. The IfMade
    // accessor may give null, and then there is nothing to remove.
    if (auto *center = platform::NotificationCenter::defaultCenterIfMade())
        center->removeObserver(this);
}

void DailyAnswerViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("《每日一题》"));
    loadViews();
}

void DailyAnswerViewController::loadViews()
{
    initNavButton();
    auto &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, platform::Keyboard::willShowNotification(),
                       [this](const platform::Notification &n) { keyboardWillShowAction(n.userInfo); });
    center.addObserver(this, platform::Keyboard::willHideNotification(),
                       [this](const platform::Notification &) { keyboardWillHideAction(); });
    // A login or logout made elsewhere (the right menu) while the page is open: the page
    // turns to the account as it is now, so the buttons never act on a form or a user code
    // that no longer applies.
    center.addObserver(this, QStringLiteral("LoginINandOUT"), [this](const platform::Notification &) {
        if (!m_loggingInInline)
            followAccount();
    });
    start();
}

void DailyAnswerViewController::initNavButton()
{
    DrawerButtons::addLeft(this, QStringLiteral("home.png"));
    DrawerButtons::addRight(this, QStringLiteral("person.png"));
}

void DailyAnswerViewController::start()
{
    showMONhud(40);
    // The reply can arrive after the page was closed; the guarded pointer is then null and the
    // handler stops before touching a member.
    QPointer<DailyAnswerViewController> self(this);
    EveryDayStore::requestGeneralURL(ServerConfig::MainSiteBaseURL(), QStringLiteral("/question/getTodayQuestion.action"), {},
                                     QStringLiteral("POST"),
                                     [self](const QVariant &, const std::shared_ptr<QuestionModel> &question) {
                                         if (!self)
                                             return;
                                         self->hideMONhud();
                                         if (!question) {
                                             // A null string, not an empty one, selects the server
                                             // failure text, because noResultBG tests isNull.
                                             self->noResultBG(QString());
                                         } else if (JsonValue::text(question->msg()) == kNoQuestion) {
                                             self->noResultBG(kNoQuestion);
                                         } else {
                                             // The model has to be set first: building the views
                                             // reads the question and its options from it.
                                             self->m_model = question;
                                             self->loadDaillyAnswerViews();
                                         }
                                     });
}

void DailyAnswerViewController::noResultBG(const QString &text)
{
    // The empty state covers the whole screen for the rest of the visit.
    if (!m_noResult) {
        m_noResult = new NoResultBG(QRect(0, 0, screenWidth(), screenHeight()), view());
        m_noResult->show();
    }
    m_noResult->raise();
    m_noResult->construction()->setText(text.isNull() ? kServerDown : text);
    if (m_BgScrollView)
        m_BgScrollView->hide();
}

void DailyAnswerViewController::loadDaillyAnswerViews()
{
    // The order matters: the form is placed from the question panel's bottom, and the buttons from
    // the form's bottom or, for a logged-in user, the panel's.
    initBgScrollView();
    initLogoinText();
    initButtons();
}

void DailyAnswerViewController::initBgScrollView()
{
    if (!m_BgScrollView) {
        m_BgScrollView = new BGScrollView(QRect(0, 0, screenWidth(), screenHeight() - 64), view());
        m_BgScrollView->show();
        m_keyboardPage = m_BgScrollView.data();
    }
    BGScrollView *page = m_BgScrollView;
    QLabel *label2 = page->label2();
    if (JsonValue::isSet(m_model->questionNum())) {
        page->label1()->setText(QStringLiteral("【第%1期】科目：%2")
                                    .arg(JsonValue::text(m_model->questionNum()), JsonValue::text(m_model->subject())));
        const QString content = JsonValue::text(m_model->questionContent());
        const int height = BGScrollView::calculateHeightWithString(content, label2->font(), label2->width()).height();
        label2->resize(label2->width(), height + 1);
        label2->setText(content);
    }
    platform::TableView *table = page->selectionTableview();
    // The options' table is as tall as its rows, so every option shows whole in the box.
    int tableHeight = 0;
    // Measured with label2's width, which the table is given just below, so these heights agree
    // with heightForRowAtIndexPath, which uses the table's own width. Two options of 30 and 48
    // make the table 78 tall.
    for (int row = 0; m_model && row < m_model->options().size(); ++row)
        tableHeight += AnswerOptionCell::rowHeight(optionText(row), label2->width());
    // QRect::bottom() is the last row inside the rectangle, so the + 1 steps outside it: a label
    // at 40 with height 21 ends at 60 and the table starts at 64.
    table->setGeometry(10, label2->geometry().bottom() + 1 + 3, label2->width(), tableHeight);
    table->setDataSource(this);
    table->setDelegate(this);
    // Cleared before reloadData, because the cells take their ticks from this list.
    m_selectedAry.clear();
    table->reloadData();
    page->fitQuestionPanel();
}

void DailyAnswerViewController::initLogoinText()
{
    // The form is made only when the page is first laid out without a user code, so it stays null
    // for a user logged in from the start; later changes of account only hide or show it.
    const bool loggedIn = !OAAcountTool::getOAUserCode().isNull();
    if (!loggedIn && !m_loginView) {
        const int panelBottom = m_BgScrollView->questionView()->geometry().bottom() + 1;
        m_loginView = new LoginView(QRect(0, panelBottom + 12, screenWidth(), 36), m_BgScrollView->contentView());
        m_loginView->show();
    }
    if (!m_loginView)
        return;
    if (loggedIn) {
        m_loginView->hide();
    } else {
        m_loginView->resize(m_loginView->width(), 36);
        m_loginView->show();
    }
}

void DailyAnswerViewController::followAccount()
{
    // A notice may come before the question has arrived or on the empty state; there is nothing to
    // move then, and the first layout reads the account itself.
    if (!m_BgScrollView || !m_model)
        return;
    if (m_BgScrollView->answerAnalysisView()) {
        // The answer is revealed and the buttons are gone: nothing is left to log in for.
        if (m_loginView)
            m_loginView->hide();
        return;
    }
    initLogoinText();
    initButtons();
    // initButtons sets the title only for a logged-in user, so after a logout the submit title has
    // to be replaced here.
    if (OAAcountTool::getOAUserCode().isNull())
        m_BgScrollView->setLogInButtonTitle(QStringLiteral("登录并答题"));
}

void DailyAnswerViewController::initButtons()
{
    BGScrollView *page = m_BgScrollView;
    QLabel *panel = page->questionView();
    const int w = screenWidth();
    page->lookAnswerButton()->setGeometry(panel->width() - kPanelWidthMargin - 56, panel->height() - 13 - 19, 56, 19);
    QWidget *buttons = page->buttonsView();
    if (!OAAcountTool::getOAUserCode().isNull()) {
        buttons->setGeometry(0, panel->geometry().bottom() + 1 + 15, w, 120);
        page->setLogInButtonTitle(QStringLiteral("提交答案"));
    } else {
        // The form exists here, since both callers run initLogoinText before this method, and that
        // makes the form when no user code is stored.
        buttons->setGeometry(0, m_loginView->geometry().bottom() + 1 + 25, w, 120);
    }
    page->anonymousAnswerButton()->setGeometry(buttons->width() - 51 - 90, 5, 90, 28);
    // This method can run again after an account change. Without the disconnects the connections
    // would add up, and after one such change a single tap would send the answer twice.
    QObject::disconnect(page->lookAnswerButton(), nullptr, this, nullptr);
    QObject::disconnect(page->logoInAndAnswerButton(), nullptr, this, nullptr);
    QObject::disconnect(page->anonymousAnswerButton(), nullptr, this, nullptr);
    QObject::disconnect(page->registButton(), nullptr, this, nullptr);
    connect(page->lookAnswerButton(), &QPushButton::clicked, this, &DailyAnswerViewController::lookAnswerAction);
    connect(page->logoInAndAnswerButton(), &QPushButton::clicked, this, &DailyAnswerViewController::logoinAndAnswerAction);
    connect(page->anonymousAnswerButton(), &QPushButton::clicked, this, &DailyAnswerViewController::anonymousAnswerAction);
    connect(page->registButton(), &QPushButton::clicked, this, &DailyAnswerViewController::registerAction);
    // The page ends 10 below the buttons: with them at 400 and 120 tall, bottom is 519 and the
    // content height 530.
    page->setContentSize(QSize(w, buttons->geometry().bottom() + 1 + 10));
}

int DailyAnswerViewController::numberOfRowsInSection(platform::TableView *, int)
{
    return m_model ? int(m_model->options().size()) : 0;
}

platform::TableViewCell *DailyAnswerViewController::cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    auto *cell = static_cast<AnswerOptionCell *>(table->dequeueReusableCellWithIdentifier(AnswerOptionCell::identifier()));
    if (!cell)
        cell = new AnswerOptionCell;
    // A reused cell still carries its former row's text and tick, so both are set each time.
    cell->setOption(optionText(ip.row), m_selectedAry.contains(ip.row));
    return cell;
}

QString DailyAnswerViewController::optionText(int row) const
{
    const QVariantMap option = m_model ? m_model->options().value(row).toMap() : QVariantMap();
    return QStringLiteral("%1、 %2").arg(JsonValue::text(option.value(QStringLiteral("optionNum"))),
                                       JsonValue::text(option.value(QStringLiteral("optionContent"))));
}

int DailyAnswerViewController::heightForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    return AnswerOptionCell::rowHeight(optionText(ip.row), table->width());
}

void DailyAnswerViewController::didSelectRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    // A tap ticks an unticked option and unticks a ticked one; any number may be ticked.
    if (m_selectedAry.contains(ip.row))
        m_selectedAry.removeAll(ip.row);
    else
        m_selectedAry.append(ip.row);
    // Sorted so that the answer follows the options' order and not the order of taps: ticking row
    // 2 and then row 0 leaves 0, 2, which sends AC when the marks are A, B, C.
    std::sort(m_selectedAry.begin(), m_selectedAry.end());
    // The table may have no cell for the row; the tick then comes from m_selectedAry when the cell
    // is next built.
    if (auto *cell = qobject_cast<AnswerOptionCell *>(table->cellForRowAtIndexPath(ip)))
        cell->setOption(cell->optionText(), m_selectedAry.contains(ip.row));
}

QString DailyAnswerViewController::answerText() const
{
    QString answer;
    const QVariantList options = m_model ? m_model->options() : QVariantList();
    for (int row : m_selectedAry)
        answer += JsonValue::text(options.value(row).toMap().value(QStringLiteral("optionNum")));
    return answer;
}

void DailyAnswerViewController::anonymousAnswerAction()
{
    if (answerText().isEmpty()) {
        m_BgScrollView->alertString();
        return;
    }
    // A null user code makes fields() leave the userCode key out, so the answer goes without an
    // account.
    send(QString());
}

void DailyAnswerViewController::logoinAndAnswerAction()
{
    // One button serves both states. Without a user code the first press logs in, or just brings
    // the form back if it is missing or hidden, and sends nothing; a later press, with the code
    // stored, submits.
    const QString userCode = OAAcountTool::getOAUserCode();
    if (userCode.isNull()) {
        if (!m_loginView || m_loginView->isHidden()) {
            // Logged out since the page was laid out: show the form to log in with first.
            followAccount();
            return;
        }
        loadlogin();
        if (QWidget *focus = QApplication::focusWidget())
            focus->clearFocus();
        return;
    }
    if (answerText().isEmpty()) {
        m_BgScrollView->alertString(QStringLiteral("请选择答案"));
        return;
    }
    send(userCode);
}

void DailyAnswerViewController::send(const QString &userCode)
{
    DailyAnswerSubmission submission;
    // m_model is set here: without it answerText() is empty and both callers return before
    // sending.
    submission.questionCode = JsonValue::text(m_model->questionCode());
    submission.userAnswer = answerText();
    submission.userCode = userCode;
    QPointer<DailyAnswerViewController> self(this);
    DOVDataService::requestGeneralURL(ServerConfig::MainSiteBaseURL(), DailyAnswerSubmission::path(), submission.fields(),
                                      QStringLiteral("POST"), [self](const QVariant &reply) {
                                          if (!self || !self->m_BgScrollView)
                                              return;
                                          // Without a reply there is nothing to reveal against:
                                          // the page says the server failed and keeps the
                                          // answer button hidden.
                                          const QVariant message = reply.toMap().value(QStringLiteral("answerMsg"));
                                          if (reply.typeId() != QMetaType::QVariantMap || !JsonValue::isSet(message)) {
                                              self->m_BgScrollView->alertString(kServerDown);
                                              return;
                                          }
                                          self->m_BgScrollView->alertString(JsonValue::text(message));
                                          self->m_BgScrollView->lookAnswerButton()->show();
                                      });
}

void DailyAnswerViewController::loadlogin()
{
    if (!m_loginView)
        return;
    showHUD(QStringLiteral("正在登录"));
    const QVariantMap params{{QStringLiteral("userName"), AccountSession::loginName(m_loginView->nameField()->text())},
                             {QStringLiteral("password"), m_loginView->passWordField()->text()}};
    QPointer<DailyAnswerViewController> self(this);
    DOVDataService::requestMessageWithURL(QStringLiteral("/retailUserManager/userLoginToInterface.action"), params,
                                          QStringLiteral("POST"), [self](const QVariant &reply) {
                                              if (!self)
                                                  return;
                                              self->hideHUD();
                                              if (reply.typeId() != QMetaType::QVariantMap) {
                                                  self->showTextMessage(QStringLiteral("服务器故障,稍后重试"));
                                                  return;
                                              }
                                              self->afterLoginAction(reply.toMap());
                                          });
}

void DailyAnswerViewController::afterLoginAction(const QVariantMap &reply)
{
    const LoginReply login(reply);
    switch (login.loginState()) {
    case 1: {
        // Both the name and the password to store are read from the form's fields, so without the
        // form nothing can be stored.
        if (!m_loginView)
            return;
        // The page moves the buttons itself, animated, once the login is stored.
        m_loggingInInline = true;
        // A login like the login screen's, logged-in state included: whoever logged in here is
        // not asked to log in again by the screens that test it (the book order, the donation).
        AccountSession::didLogin(m_loginView->nameField()->text(), m_loginView->passWordField()->text(), reply);
        // The flag is up only around didLogin, so notices of other logins are followed again. The
        // user code is stored by now, and initLogoinText, reading it, hides the form before the
        // buttons move.
        m_loggingInInline = false;
        initLogoinText();
        m_BgScrollView->animationBlock();
        break;
    }
    case 0:
        showTextMessage(login.errMsg());
        break;
    default:
        break;
    }
}

void DailyAnswerViewController::lookAnswerAction()
{
    BGScrollView *page = m_BgScrollView;
    QWidget *buttons = page->buttonsView();
    auto *fade = new QGraphicsOpacityEffect(buttons);
    fade->setOpacity(1.0);
    buttons->setGraphicsEffect(fade);
    QPointer<DailyAnswerViewController> self(this);
    platform::Animation::run({{fade, "opacity", 0.0}}, 500, this, [self] {
        if (!self || !self->m_BgScrollView)
            return;
        BGScrollView *p = self->m_BgScrollView;
        // At opacity 0 the buttons would still take taps, so they are also hidden.
        p->buttonsView()->hide();
        // After this call answerAnalysisView() exists, and the next step measures it. Its presence
        // is also how followAccount knows the answer is revealed and the form must stay hidden.
        p->answerView(JsonValue::text(self->m_model->answerAnalysis()), JsonValue::text(self->m_model->correctAnswer()));
        // The content ends under the panel's starting frame, so the page can scroll to
        // all of it while it slides up.
        p->setContentSize(QSize(screenWidth(), p->answerAnalysisView()->geometry().bottom() + 1 + 10));
        p->lookAnswerButton()->setEnabled(false);
    });
}

void DailyAnswerViewController::registerAction()
{
    if (navigationController())
        navigationController()->pushViewController(new AnswerRegisterViewController, true);
}

void DailyAnswerViewController::keyboardWillShowAction(const QVariantMap &userInfo)
{
    auto *page = qobject_cast<BGScrollView *>(m_keyboardPage.data());
    if (!page)
        return;
    // The scroll offset equals the keyboard's height: one 216 tall moves the content up by 216,
    // wherever the focused field is.
    m_keyboardHeight = userInfo.value(platform::Keyboard::frameEndKey()).toRect().height();
    page->setContentOffset(QPoint(0, int(m_keyboardHeight)), true);
}

void DailyAnswerViewController::keyboardWillHideAction()
{
    // Goes back to the top, not to the offset the page had before the keyboard came.
    if (auto *page = qobject_cast<BGScrollView *>(m_keyboardPage.data()))
        page->setContentOffset(QPoint(0, 0), false);
}
