/*
 * Loads the past activities once and shows them in a table, or a message when there are none. The
 * request goes out at the end of viewDidLoad, and its reply replaces the list that the table
 * callbacks read. A tap hands the chosen subject to the same opening routine that the paper screen
 * offers.
 */
#include "learning/HistoryAcitivityViewController.h"

#include "data/DOVDataService.h"
#include "learning/ActivityViewController.h"
#include "learning/ExamLook.h"
#include "learning/ExamPaperViewController.h"
#include "learning/SubjectCell.h"

HistoryAcitivityViewController::HistoryAcitivityViewController(QObject *parent) : BaseViewController(parent) {}

void HistoryAcitivityViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("历史答题"));
    ExamLook::tileBackground(view());
    m_tableView = new platform::TableView(view());
    m_tableView->setObjectName(QStringLiteral("historyTableView"));
    m_tableView->setGeometry(0, 0, screenWidth(), screenHeight() - 64);
    m_tableView->setBackgroundColor(Qt::transparent);
    m_tableView->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    // Comes last because the reply handler uses the table without checking that it exists.
    loadActivityData();
}

void HistoryAcitivityViewController::loadActivityData()
{
    showHUD(QStringLiteral("正在加载"));
    // The reply may arrive after the screen is gone; the guarded pointer is then null and the
    // reply is dropped.
    QPointer<HistoryAcitivityViewController> self(this);
    DOVDataService::requestWithURL(ActivityViewController::listPath(),
                                   {{QStringLiteral("mobileType"), QStringLiteral("ios")},
                                    {QStringLiteral("isHistory"), QStringLiteral("1")}},
                                   QStringLiteral("GET"), [self](const QVariant &reply) {
                                       if (self)
                                           self->afterLoadActivityData(reply);
                                   });
}

void HistoryAcitivityViewController::afterLoadActivityData(const QVariant &reply)
{
    hideHUD();
    // An invalid reply counts as a timeout and leaves the earlier list and table as they were.
    if (!reply.isValid()) {
        showTextMessage(QStringLiteral("请求超时"));
        return;
    }
    m_dataList = SubjectModel::listFromReply(reply);
    // An earlier empty reply may have hidden the table, so it is shown again before the new rows
    // load.
    m_tableView->show();
    m_tableView->reloadData();
    if (m_dataList.isEmpty()) {
        m_tableView->hide();
        showTextMessage(QStringLiteral("没有历史活动！"));
    }
}

platform::TableViewCell *HistoryAcitivityViewController::cellForRowAtIndexPath(platform::TableView *table,
                                                                               platform::IndexPath ip)
{
    // The cast relies on this identifier being used for SubjectCell alone in this table.
    auto *cell = static_cast<SubjectCell *>(table->dequeueReusableCellWithIdentifier(SubjectCell::identifier()));
    if (!cell)
        cell = new SubjectCell;
    // value() yields a null subject for a row beyond the list, where at() would assert.
    cell->setModel(m_dataList.value(ip.row));
    return cell;
}

int HistoryAcitivityViewController::heightForRowAtIndexPath(platform::TableView *, platform::IndexPath)
{
    return SubjectCell::kHeight;
}

void HistoryAcitivityViewController::didSelectRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    table->deselectRowAtIndexPath(ip, true);
    // Guards against a tap on a row that the current list no longer has.
    if (ip.row < m_dataList.size())
        ExamPaperViewController::openSubject(this, m_dataList.at(ip.row));
}
