/*
 * Runs one scrolling page that joins contest texts from the model with the user's own questions
 * fetched from the server. Loading the view builds the widgets, fills the texts, connects both
 * tables, lays the page out and then sends the first request; setModel has to come before that,
 * since a model set later does not reach the texts. Both tables have this object as data source
 * and delegate and are told apart by view tag. layoutPage stacks the widgets and stores the full
 * table frames, which placeTables uses again on scrolling.
 */
#include "learning/CompoGuideViewController.h"

#include "account/LoginViewController.h"
#include "account/OAAcountTool.h"
#include "data/DOVDataService.h"
#include "data/ServerConfig.h"
#include "learning/CommonQuestionText.h"
#include "learning/CompoModel.h"
#include "learning/ContestBackButton.h"
#include "learning/EnterContestViewController.h"
#include "learning/EventQATableViewCell.h"
#include "learning/PageTableSlice.h"
#include "learning/QustTableViewCell.h"
#include "model/JsonValue.h"
#include "shell/AppDelegate.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/ViewTag.h"

#include <QEvent>

#include <climits>

namespace {
// Fixed row height of the user's question table. layoutPage multiplies it by the number of
// questions, so three of them take 210 points.
constexpr int kQuestRowHeight = 70;
// A non-zero tag marks the user's question table. The common questions table gets no tag here, and
// the table callbacks rely on its tag reading 0.
constexpr int kQuestTableTag = 1;

QLabel *heading(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setFont(platform::Fonts::bold(15));
    l->setStyleSheet(QStringLiteral("color:rgb(226,73,60);"));
    return l;
}

QPushButton *redButton(const QString &title, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(title, parent);
    b->setObjectName(name);
    b->setFont(platform::Fonts::system(15));
    b->setStyleSheet(QStringLiteral("QPushButton{border:none;border-radius:4px;background:rgb(226,73,60);color:white;}"));
    return b;
}
} // namespace

CompoGuideViewController::CompoGuideViewController(QObject *parent) : BaseViewController(parent) {}

void CompoGuideViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    ContestBackButton::add(this);
    setTitle(QStringLiteral("专家指导区"));

    QWidget *root = view();
    root->setStyleSheet(QStringLiteral("background:white;"));
    m_scrollView = new platform::ScrollView(root);
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    QWidget *content = m_scrollView->contentView();
    m_introLabel = new QLabel(content);
    m_introLabel->setObjectName(QStringLiteral("introLabel"));
    m_introLabel->setFont(platform::Fonts::system(14));
    m_introLabel->setWordWrap(true);
    m_introLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_upComButton = redButton(QStringLiteral("我要指导"), QStringLiteral("upComButton"), content);
    connect(m_upComButton, &QPushButton::clicked, this, &CompoGuideViewController::clickUpContestButton);
    m_myQuestLabel = heading(QStringLiteral("常见问题"), content);
    m_qaTableView = new platform::TableView(content);
    m_qaTableView->setObjectName(QStringLiteral("qaTableView"));
    m_qaTableView->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    // Neither table scrolls by itself: the outer page does, and placeTables follows it.
    m_qaTableView->setScrollEnabled(false);
    m_qustLabel = heading(QStringLiteral("我要咨询"), content);
    m_textView = new QPlainTextEdit(content);
    m_textView->setObjectName(QStringLiteral("textView"));
    m_textView->setFont(platform::Fonts::system(14));
    m_textView->setPlaceholderText(QStringLiteral("请输入您要咨询的问题"));
    m_textView->setStyleSheet(QStringLiteral("QPlainTextEdit{border:1px solid rgb(200,200,200);border-radius:4px;}"));
    m_upButton = redButton(QStringLiteral("提交"), QStringLiteral("upButton"), content);
    connect(m_upButton, &QPushButton::clicked, this, &CompoGuideViewController::clickUpdate);
    m_tableView = new platform::TableView(content);
    m_tableView->setObjectName(QStringLiteral("questTableView"));
    m_tableView->setScrollEnabled(false);
    // The tag is set before setUpTableView connects the data source, because the callbacks choose
    // their array by it.
    platform::ViewTag::setTag(m_tableView, kQuestTableTag);
    connect(m_scrollView, &platform::ScrollView::didScroll, this, [this] { placeTables(); });
    // Installed once the widgets exist: a resize runs layoutPage, which uses them without null
    // checks.
    root->installEventFilter(this);

    // The order matters: setUpPage measures the rows, setUpTableView lets the table read them, and
    // layoutPage needs their summed height. The request comes last, as it may bring up the login
    // screen.
    setUpPage();
    setUpTableView();
    layoutPage();
    requestData();
}

// Shows the bar while this screen is up. The contest's main page works without one, so
// viewWillDisappear hides it again.
void CompoGuideViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    if (navigationController())
        navigationController()->setNavigationBarHidden(false);
}

void CompoGuideViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    if (navigationController())
        navigationController()->setNavigationBarHidden(true);
}

// Lays the page out again when the root view changes size, then leaves it to the base class
// whether the event goes on.
bool CompoGuideViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == view())
        layoutPage();
    return BaseViewController::eventFilter(watched, event);
}

// Without a model the introduction is empty, there are no common questions and their table has a
// height of 0.
void CompoGuideViewController::setUpPage()
{
    m_introLabel->setText(m_model ? m_model->eventIntro : QString());
    m_qaArray = m_model ? CommonQuestionText::parse(m_model->commonQuestion) : QList<QAModel>();
    // Row heights are measured once: the common questions never change on this screen.
    m_qaHeights.clear();
    m_qaContentHeight = 0;
    // Heights are appended in step with m_qaArray, so one index means the same row in both lists,
    // and the sum becomes the height of the table's full frame.
    for (const QAModel &qa : std::as_const(m_qaArray)) {
        m_qaHeights.append(EventQATableViewCell::rowHeight(qa));
        m_qaContentHeight += m_qaHeights.last();
    }
}

void CompoGuideViewController::setUpTableView()
{
    for (platform::TableView *t : {m_qaTableView.data(), m_tableView.data()}) {
        t->setDataSource(this);
        t->setDelegate(this);
    }
    // Only the common questions are ready at this point; the user's questions are reloaded when
    // their reply arrives.
    m_qaTableView->reloadData();
}

// Stacks the page from top to bottom, each widget placed from the one above. QRect::bottom() is
// the last line inside a rectangle, hence the + 1 before each gap. With an introduction 40 high,
// its label spans 10 to 70, the guidance button starts at 90 and the first heading at 146, and the
// common questions begin at 170.
void CompoGuideViewController::layoutPage()
{
    const QRect r = view()->rect();
    const int w = r.width();
    m_scrollView->setGeometry(r);
    // Measured at the label's own width, w - 20, so the line breaks agree, and with practically no
    // height limit. The 20 added below leaves 10 above and below the vertically centred text.
    const int introHeight =
        platform::TextMetrics::size(m_introLabel->text(), m_introLabel->font(), QSize(w - 20, INT_MAX / 4), true).height();
    m_introLabel->setGeometry(10, 10, w - 20, introHeight + 20);
    m_upComButton->setGeometry(0, m_introLabel->geometry().bottom() + 1 + 20, w, 36);
    m_myQuestLabel->setGeometry(10, m_upComButton->geometry().bottom() + 1 + 20, w - 20, 24);
    // An empty table works too: with top 170 and height 0, bottom() is 169, so the next heading
    // still lands at 180.
    m_qaFrame = QRect(10, m_myQuestLabel->geometry().bottom() + 1, w - 10, m_qaContentHeight);
    m_qustLabel->setGeometry(10, m_qaFrame.bottom() + 1 + 10, w - 20, 24);
    m_textView->setGeometry(10, m_qustLabel->geometry().bottom() + 1 + 10, w - 20, 80);
    m_upButton->setGeometry(w - 120, m_textView->geometry().bottom() + 1 + 10, 110, 32);
    // Depends on the current number of questions, so layoutPage has to run again whenever
    // m_questArray changes.
    m_questFrame = QRect(0, m_upButton->geometry().bottom() + 1 + 10, w, kQuestRowHeight * int(m_questArray.size()));
    m_scrollView->setContentSize(QSize(w, m_questFrame.bottom() + 1 + 70));
    placeTables();
}

// Called on scrolling as well as after a layout: scrolling changes which part of each table is on
// screen, while the stored full frames stay the same.
void CompoGuideViewController::placeTables()
{
    PageTableSlice::place(m_scrollView, m_qaTableView, m_qaFrame);
    PageTableSlice::place(m_scrollView, m_tableView, m_questFrame);
}

// Returns a non-empty code or a null string, so callers test isNull() and stop. It is not a mere
// query: the failing path presents the login screen.
QString CompoGuideViewController::userCodeOrLogin()
{
    const QString userCode = OAAcountTool::getOAUserCode();
    // The shell's logged-in test alone is not enough: a request needs the stored user code.
    if (AppDelegate::shared().logined() && !userCode.isEmpty())
        return userCode;
    presentViewController(new LoginViewController, true);
    return QString();
}

// Also called by clickUpdate after a question was accepted. The stored questions are replaced only
// when a list arrives; after any other reply the previous ones stay on the page.
void CompoGuideViewController::requestData(const QString &doneMessage)
{
    const QString userCode = userCodeOrLogin();
    if (userCode.isNull())
        return;
    showHUD(QStringLiteral("加载中..."));
    // The reply may come after this screen is gone. The QPointer is then null and the callback
    // returns before touching a member.
    QPointer<CompoGuideViewController> self(this);
    DOVDataService::requestGeneralURL(ServerConfig::MainSiteBaseURL(), QStringLiteral("message/getUserMessageListToInterface.action"),
                                      {{QStringLiteral("userCode"), userCode}}, QStringLiteral("GET"),
                                      [self, doneMessage](const QVariant &reply) {
                                          if (!self)
                                              return;
                                          // One message at a time: the overlay goes before a toast shows.
                                          self->hideHUD();
                                          if (!doneMessage.isEmpty())
                                              self->showTextMessage(doneMessage);
                                          // Failure is told by the type of the reply, not by its
                                          // size: an empty list is a valid answer and empties the
                                          // table.
                                          if (reply.typeId() != QMetaType::QVariantList) {
                                              if (doneMessage.isEmpty())
                                                  self->showTextMessage(QStringLiteral("网络有问题，请稍候再试"));
                                              return;
                                          }
                                          QList<QuestModel> list;
                                          for (const QVariant &m : reply.toList())
                                              list.append(QuestModel::parserData(m.toMap()));
                                          // The array goes first, because reloadData and
                                          // layoutPage both read it. Going from 2 to 3 questions
                                          // grows the table's frame from 140 to 210 and lengthens
                                          // the scrollable content by 70.
                                          self->m_questArray = list;
                                          self->m_tableView->reloadData();
                                          self->m_qaTableView->reloadData();
                                          self->layoutPage();
                                      });
}

// Sends the text as it stands in the box; the result number in the reply picks the message. Only
// result 1 loads the list again, and requestData then shows the success message.
void CompoGuideViewController::clickUpdate()
{
    const QString userCode = userCodeOrLogin();
    if (userCode.isNull())
        return;
    QPointer<CompoGuideViewController> self(this);
    DOVDataService::requestGeneralURL(ServerConfig::MainSiteBaseURL(), QStringLiteral("message/insertUserMessageToInterface.action"),
                                      {{QStringLiteral("userCode"), userCode}, {QStringLiteral("content"), m_textView->toPlainText()}},
                                      QStringLiteral("GET"), [self](const QVariant &reply) {
                                          if (!self)
                                              return;
                                          switch (JsonValue::intValue(reply.toMap().value(QStringLiteral("result")))) {
                                          case 1:
                                              // Said once the questions are in again (the new one
                                              // with them), not over their loading overlay; the
                                              // question was taken even when the list fails to come.
                                              self->requestData(QStringLiteral("咨询成功！"));
                                              break;
                                          case 0:
                                              self->showTextMessage(QStringLiteral("咨询失败！"));
                                              break;
                                          default:
                                              self->showTextMessage(QStringLiteral("信息不能为空"));
                                              break;
                                          }
                                      });
}

// Opens the same entry screen as the main page's button, but with the guide flag set.
void CompoGuideViewController::clickUpContestButton()
{
    if (!navigationController())
        return;
    auto *enter = new EnterContestViewController;
    enter->setModel(m_model);
    enter->setIsGuide(true);
    navigationController()->pushViewController(enter, true);
}

// Counts come straight from the arrays, so replacing an array must be followed by reloadData on
// its table.
int CompoGuideViewController::numberOfRowsInSection(platform::TableView *table, int)
{
    return int(platform::ViewTag::tag(table) != 0 ? m_questArray.size() : m_qaArray.size());
}

// value() gives 0 for a row without a measured height, where operator[] would require a valid
// index.
int CompoGuideViewController::heightForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    return platform::ViewTag::tag(table) != 0 ? kQuestRowHeight : m_qaHeights.value(ip.row);
}

platform::TableViewCell *CompoGuideViewController::cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    // Each table asks for cells under the identifier of its own cell class, which is what the
    // static_cast relies on. A reused cell may still hold another row's content, so setModel runs
    // for new and reused cells alike.
    if (platform::ViewTag::tag(table) != 0) {
        auto *cell = static_cast<QustTableViewCell *>(table->dequeueReusableCellWithIdentifier(QustTableViewCell::identifier()));
        if (!cell)
            cell = new QustTableViewCell;
        cell->setModel(m_questArray.value(ip.row));
        return cell;
    }
    auto *cell = static_cast<EventQATableViewCell *>(table->dequeueReusableCellWithIdentifier(EventQATableViewCell::identifier()));
    if (!cell)
        cell = new EventQATableViewCell;
    cell->setModel(m_qaArray.value(ip.row));
    return cell;
}
