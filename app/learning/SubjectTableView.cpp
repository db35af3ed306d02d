/*
 * Shows the subjects in list order with one extra row after them. An index below the list's size
 * is a subject and the index equal to the size is the history row. The cell, height and tap
 * methods each make that test, so they must change together with the row count. A tap leads to the
 * history screen or opens the chosen subject.
 */
#include "learning/SubjectTableView.h"

#include "learning/ExamPaperViewController.h"
#include "learning/HistoryAcitivityViewController.h"
#include "learning/SubjectCell.h"

#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {
const QString kHistoryCell = QStringLiteral("historyCell");
}

SubjectTableView::SubjectTableView(QWidget *parent) : platform::TableView(parent)
{
    setObjectName(QStringLiteral("subjectTableView"));
    setBackgroundColor(Qt::transparent);
    setDataSource(this);
    setDelegate(this);
    auto *footer = new QWidget;
    footer->setFixedHeight(1);
    setTableFooterView(footer);
    setSeparatorInset({});
}

platform::TableViewCell *SubjectTableView::cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    // With three subjects, rows 0 to 2 are subjects and row 3 is the history row; with an empty
    // list row 0 is the history row.
    if (ip.row >= m_dataList.size()) {
        platform::TableViewCell *cell = table->dequeueReusableCellWithIdentifier(kHistoryCell);
        // The picture and its layout are built only for a new cell, since a reused one already
        // holds them.
        if (!cell) {
            cell = new platform::TableViewCell(kHistoryCell);
            cell->setBackgroundColor(Qt::transparent);
            cell->setShowsSeparator(false);
            cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
            auto *picture = new QLabel(cell->contentView());
            picture->setObjectName(QStringLiteral("historyEntry"));
            picture->setScaledContents(true);
            picture->setPixmap(platform::Images::named(QStringLiteral("查看历史答题.png")));
            picture->setFixedSize(140, 33);
            // Centred across the row whatever its width, 7 points from the top.
            auto *row = new QHBoxLayout(cell->contentView());
            row->setContentsMargins(0, 7, 0, 0);
            row->addStretch();
            row->addWidget(picture, 0, Qt::AlignTop);
            row->addStretch();
        }
        return cell;
    }
    // SubjectCell hands this same identifier to its base class, which is what the unchecked cast
    // relies on.
    auto *cell = static_cast<SubjectCell *>(table->dequeueReusableCellWithIdentifier(SubjectCell::identifier()));
    if (!cell)
        cell = new SubjectCell;
    // A reused cell may still hold another subject, so the model is set each time.
    cell->setModel(m_dataList.at(ip.row));
    return cell;
}

int SubjectTableView::heightForRowAtIndexPath(platform::TableView *, platform::IndexPath ip)
{
    return ip.row >= m_dataList.size() ? kHistoryRowHeight : SubjectCell::kHeight;
}

void SubjectTableView::didSelectRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    table->deselectRowAtIndexPath(ip, true);
    platform::ViewController *owner = platform::viewController(this);
    if (!owner)
        return;
    if (ip.row >= m_dataList.size()) {
        if (owner->navigationController())
            owner->navigationController()->pushViewController(new HistoryAcitivityViewController, true);
        return;
    }
    ExamPaperViewController::openSubject(owner, m_dataList.at(ip.row));
}
