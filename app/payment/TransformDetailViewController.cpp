/*
 * Requests one page of points entries and shows them in a table, or a tip when there are none.
 * viewDidLoad builds both views and starts the request; the reply handler turns the rows into
 * models, replaces the list and reloads the table, which then asks this class for its cells.
 */
#include "payment/TransformDetailViewController.h"

#include "account/OAAcountTool.h"
#include "data/DOVDataService.h"
#include "payment/TransformDetailCell.h"

#include <QLabel>

TransformDetailViewController::TransformDetailViewController(QObject *parent) : BaseViewController(parent) {}

void TransformDetailViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("交易明细"));
    m_tableView = new platform::TableView(view());
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setGeometry(view()->rect());
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tipLabel = new QLabel(QStringLiteral("暂无交易记录"), view());
    m_tipLabel->setObjectName(QStringLiteral("tipLabel"));
    m_tipLabel->setAlignment(Qt::AlignCenter);
    m_tipLabel->setGeometry(0, 120, view()->width(), 30);
    // Hidden at first, so the screen does not claim an empty statement before the reply has
    // arrived.
    m_tipLabel->hide();
    // Comes last because the reply handler uses the table and the tip without checking them for
    // null.
    loadIntegralList();
}

void TransformDetailViewController::loadIntegralList()
{
    QVariantMap params{{QStringLiteral("pageSize"), 100}, {QStringLiteral("pageNumber"), 1}};
    const QString userCode = OAAcountTool::getOAUserCode();
    // Without a user code the parameter is left out instead of being sent empty.
    if (!userCode.isEmpty())
        params.insert(QStringLiteral("userCode"), userCode);
    // The reply may arrive after this controller is gone; the guarded pointer is then null and the
    // reply is dropped.
    QPointer<TransformDetailViewController> self(this);
    DOVDataService::requestEducationWithURL(QStringLiteral("/integralManager/getIntegralDetailListToInterface"), params,
                                            QStringLiteral("GET"), [self](const QVariant &reply) {
                                                if (self)
                                                    self->afterLoadIntegralList(reply);
                                            });
}

void TransformDetailViewController::afterLoadIntegralList(const QVariant &reply)
{
    if (!reply.isValid())
        return;
    // "rows" that is missing or not an array counts as no entries; elements that are not
    // objects are left out.
    const auto rows = BaseModel::createList<TransformDetailModel>(reply.toMap().value(QStringLiteral("rows")),
                                                                  BaseModel::OtherElements::Skipped);
    // The list must be settled before reloadData below, since the row count and the cells are read
    // from it.
    m_integralList.clear();
    if (rows.isEmpty()) {
        m_tableView->hide();
        m_tipLabel->show();
    } else {
        // Undoes the hiding done by an earlier empty reply, should the list be loaded again.
        m_tableView->show();
        m_tipLabel->hide();
        m_integralList = rows;
    }
    m_tableView->reloadData();
}

platform::TableViewCell *TransformDetailViewController::cellForRowAtIndexPath(platform::TableView *table,
                                                                             platform::IndexPath ip)
{
    // The static cast holds only while this identifier is used for TransformDetailCell alone.
    auto *cell = static_cast<TransformDetailCell *>(table->dequeueReusableCellWithIdentifier(TransformDetailCell::reuseIdentifier()));
    if (!cell)
        cell = new TransformDetailCell;
    // value() gives a null model for a row outside the list, where an index operator would not be
    // allowed.
    cell->setModel(m_integralList.value(ip.row));
    return cell;
}
