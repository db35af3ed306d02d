/*
 * Takes the activity screen from setup to a filled list or its empty state. Loading the view
 * builds the table and the drawer buttons, then starts the request; the reply handler fills the
 * table, and when no activity came back it hides the table and builds the empty view. The table
 * has to exist before the request starts, because the reply handler writes straight into it. Each
 * appearance of the screen styles the navigation bar again.
 */
#include "learning/ActivityViewController.h"

#include "core/DrawerButtons.h"
#include "data/DOVDataService.h"
#include "learning/ExamLook.h"
#include "learning/SubjectTableView.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"

#include <QLabel>
#include <QPixmap>

ActivityViewController::ActivityViewController(QObject *parent) : BaseViewController(parent) {}

void ActivityViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("答题活动"));
    ExamLook::tileBackground(view());
    m_tableView = new SubjectTableView(view());
    m_tableView->setGeometry(0, 0, screenWidth(), screenHeight() - 64);
    m_tableView->reloadData();
    setupMenuButton();
    // Offline, the screen stops here with its table and menu buttons in place; nothing in this
    // class starts the request later by itself.
    if (!isConnectionAvailable()) {
        showTextMessage(QStringLiteral("无网络连接"));
        return;
    }
    loadActivityData();
}

void ActivityViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    if (!navigationController())
        return;
    navigationController()->setNavigationBarHidden(false);
    // A single green pixel serves as the bar's background image, which gives the bar a plain
    // colour.
    QPixmap green(1, 1);
    green.fill(QColor(40, 171, 89));
    navigationController()->navigationBar()->setBackgroundImage(green);
}

void ActivityViewController::setupMenuButton()
{
    DrawerButtons::addLeft(this);
    DrawerButtons::addRight(this, QStringLiteral("person.png"));
}

void ActivityViewController::loadActivityData()
{
    showHUD(QStringLiteral("正在加载"));
    // The reply can arrive after the controller has been destroyed; the QPointer is null by then
    // and the reply is dropped.
    QPointer<ActivityViewController> self(this);
    DOVDataService::requestWithURL(listPath(), {{QStringLiteral("mobileType"), QStringLiteral("ios")}},
                                   QStringLiteral("GET"), [self](const QVariant &reply) {
                                       if (self)
                                           self->afterLoadActivityData(reply);
                                   });
}

void ActivityViewController::afterLoadActivityData(const QVariant &reply)
{
    // Hidden before the reply is examined, so the failure path removes the loading indicator too.
    hideHUD();
    // An invalid QVariant means no reply came; the table keeps what it had and stays visible.
    if (!reply.isValid()) {
        showTextMessage(QStringLiteral("请求超时"));
        return;
    }
    m_tableView->setDataList(SubjectModel::listFromReply(reply));
    m_tableView->show();
    m_tableView->reloadData();
    if (m_tableView->dataList().isEmpty()) {
        m_tableView->hide();
        noActiveBG();
    }
}

void ActivityViewController::noActiveBG()
{
    // Built at most once; a second empty reply keeps the existing view instead of stacking another
    // on top.
    if (m_emptyView)
        return;
    const int w = screenWidth();
    m_emptyView = new QWidget(view());
    m_emptyView->setObjectName(QStringLiteral("noActiveBG"));
    m_emptyView->setGeometry(view()->rect());
    auto *person = new QLabel(m_emptyView);
    person->setScaledContents(true);
    person->setPixmap(platform::Images::named(QStringLiteral("personBG.png")));
    person->setGeometry((w - 153) / 2 + 30, 58, 153, 218);
    auto *shadow = new QLabel(m_emptyView);
    shadow->setScaledContents(true);
    shadow->setPixmap(platform::Images::named(QStringLiteral("shadowBG.png")));
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. The person ends at 275,
    // so the shadow starts at 311 and textY becomes 346; the rule then lies at 392 and the second
    // line starts at 393.
    shadow->setGeometry(0, person->geometry().bottom() + 1 + 35, w, 35);
    const auto line = [&](const QString &text, const QColor &color, int y) {
        auto *label = new QLabel(text, m_emptyView);
        label->setGeometry(0, y, w, 46);
        label->setAlignment(Qt::AlignCenter);
        label->setFont(platform::Fonts::system(18));
        label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
        return label;
    };
    const int textY = shadow->geometry().bottom() + 1;
    line(QStringLiteral("亲~暂时没有活动哟"), QColor(79, 79, 79), textY);
    auto *rule = new QWidget(m_emptyView);
    rule->setGeometry(0, textY + 46, w, 1);
    rule->setStyleSheet(QStringLiteral("background: rgb(223, 223, 223);"));
    line(QStringLiteral("UNDER CONSTRUCTION"), QColor(205, 205, 205), textY + 47);
    m_emptyView->show();
}
