/*
 * Builds one list widget per component from the data source's counts and the delegate's titles,
 * and answers queries from those lists. Setting the source or the delegate loads nothing, so
 * reloadAllComponents has to be called afterwards. A row change comes back through the list's
 * signal and is passed to the delegate, unless m_filling marks it as made by a reload or by
 * selectRow.
 */
#include "platform/ui/PickerView.h"

#include <QListWidget>

namespace platform {

PickerView::PickerView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pickerView"));
    resize(320, 216);
}

void PickerView::reloadAllComponents()
{
    qDeleteAll(m_columns);
    m_columns.clear();
    const int n = m_dataSource ? m_dataSource->numberOfComponentsInPickerView(this) : 0;
    for (int c = 0; c < n; ++c) {
        auto *list = new QListWidget(this);
        list->setObjectName(QStringLiteral("pickerComponent%1").arg(c));
        list->setFrameShape(QFrame::NoFrame);
        // The row is -1 when a list loses its current row, which is not a choice.
        connect(list, &QListWidget::currentRowChanged, this, [this, c](int row) {
            if (!m_filling && row >= 0 && m_delegate)
                m_delegate->didSelectRow(this, row, c);
        });
        list->show();
        m_columns.append(list);
        reloadComponent(c);
    }
    layoutColumns();
}

void PickerView::reloadComponent(int component)
{
    if (component < 0 || component >= m_columns.size() || !m_dataSource)
        return;
    QListWidget *list = m_columns[component];
    m_filling = true;
    list->clear();
    const int rows = m_dataSource->numberOfRowsInComponent(this, component);
    for (int r = 0; r < rows; ++r) {
        auto *item = new QListWidgetItem(m_delegate ? m_delegate->titleForRow(this, r, component) : QString());
        item->setTextAlignment(Qt::AlignCenter);
        list->addItem(item);
    }
    // A reload puts the selection back on the first row without telling the delegate.
    if (rows > 0)
        list->setCurrentRow(0);
    m_filling = false;
}

int PickerView::numberOfRowsInComponent(int component) const
{
    return component >= 0 && component < m_columns.size() ? m_columns[component]->count() : 0;
}

QString PickerView::titleOf(int row, int component) const
{
    // QListWidget::item gives null for a row out of range, so this covers negative and too large
    // rows.
    if (component < 0 || component >= m_columns.size() || !m_columns[component]->item(row))
        return {};
    return m_columns[component]->item(row)->text();
}

void PickerView::selectRow(int row, int component, bool)
{
    if (component < 0 || component >= m_columns.size())
        return;
    m_filling = true;
    m_columns[component]->setCurrentRow(row);
    m_filling = false;
}

int PickerView::selectedRowInComponent(int component) const
{
    return component >= 0 && component < m_columns.size() ? m_columns[component]->currentRow() : -1;
}

void PickerView::chooseRow(int row, int component)
{
    if (component < 0 || component >= m_columns.size() || row < 0 || row >= m_columns[component]->count())
        return;
    // Setting the row that is already current emits no signal, so the delegate is told directly.
    // In the other case the signal from setCurrentRow tells it.
    if (m_columns[component]->currentRow() == row) {
        if (m_delegate)
            m_delegate->didSelectRow(this, row, component);
        return;
    }
    m_columns[component]->setCurrentRow(row);
}

void PickerView::resizeEvent(QResizeEvent *) { layoutColumns(); }

void PickerView::layoutColumns()
{
    const int n = int(m_columns.size());
    // Three columns in a width of 320 start at 0, 106 and 213, each 106 wide. With no columns the
    // loop does not run, so nothing is divided by zero.
    for (int c = 0; c < n; ++c)
        m_columns[c]->setGeometry(c * width() / n, 0, width() / n, height());
}

} // namespace platform
