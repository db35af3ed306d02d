/*
 * Builds a dimmed overlay with a panel of buttons at its bottom and reports the chosen index to a
 * delegate. The constructor fixes the button order, showInView() creates the widgets and registers
 * the sheet, and pressButton() is the single way out for clicks and outside taps. A sheet is used
 * once, as pressing a button schedules its deletion.
 */
#include "platform/ui/ActionSheet.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform {

namespace {
// Holds guarded pointers, so a sheet destroyed without an answer turns null here and
// visibleSheets() skips it.
QList<QPointer<ActionSheet>> &shownSheets()
{
    static QList<QPointer<ActionSheet>> list;
    return list;
}
} // namespace

ActionSheet::ActionSheet(const QString &title, ActionSheetDelegate *delegate, const QString &cancelButtonTitle,
                         const QString &destructiveButtonTitle, const QStringList &otherButtonTitles)
    : m_title(title), m_delegate(delegate)
{
    setObjectName(QStringLiteral("actionSheet"));
    // Indices follow the order of adding. "Delete", two others and "Cancel" get 0, 1, 2 and 3;
    // without the destructive title the others start at 0. An empty title adds no button and
    // leaves its index at -1.
    if (!destructiveButtonTitle.isEmpty()) {
        m_destructiveIndex = 0;
        m_buttonTitles << destructiveButtonTitle;
    }
    m_buttonTitles << otherButtonTitles;
    if (!cancelButtonTitle.isEmpty()) {
        m_cancelIndex = int(m_buttonTitles.size());
        m_buttonTitles << cancelButtonTitle;
    }
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0, 0, 0, 100));
    setPalette(pal);
}

void ActionSheet::showInView(QWidget *view)
{
    // The sheet covers the whole window, not just the given view.
    QWidget *host = view ? view->window() : nullptr;
    setParent(host);
    if (host)
        setGeometry(host->rect());
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("actionSheetPanel"));
    m_panel->setStyleSheet(QStringLiteral("#actionSheetPanel{background:#efeff4;}"));
    auto *layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(8, 8, 8, 8);
    if (!m_title.isEmpty()) {
        auto *t = new QLabel(m_title, m_panel);
        t->setAlignment(Qt::AlignCenter);
        t->setWordWrap(true);
        layout->addWidget(t);
    }
    for (int i = 0; i < m_buttonTitles.size(); ++i) {
        auto *b = new QPushButton(m_buttonTitles[i], m_panel);
        b->setObjectName(QStringLiteral("sheetButton%1").arg(i));
        const QString color = i == m_destructiveIndex ? QStringLiteral("#ff3b30") : QStringLiteral("#007aff");
        b->setStyleSheet(QStringLiteral("QPushButton{background:white;color:%1;border:none;border-radius:8px;padding:12px;}").arg(color));
        connect(b, &QPushButton::clicked, this, [this, i] { pressButton(i); });
        layout->addWidget(b);
    }
    // The width is fixed before the size is fitted, and the move needs the final height: a panel
    // 220 high in a sheet of 800 goes to y = 580.
    m_panel->setFixedWidth(width());
    m_panel->adjustSize();
    m_panel->move(0, height() - m_panel->height());
    show();
    raise();
    shownSheets().append(this);
}

void ActionSheet::pressButton(int index)
{
    if (index < 0 || index >= m_buttonTitles.size())
        return;
    // Taken off the list before the delegate is told, so visibleSheets() no longer includes this
    // sheet during the callback.
    shownSheets().removeAll(QPointer<ActionSheet>(this));
    hide();
    // Deletion waits for the event loop: the clicked button is a child still emitting its signal,
    // and the delegate is still handed this sheet.
    deleteLater();
    if (m_delegate)
        m_delegate->clickedButtonAtIndex(this, index);
}

void ActionSheet::mouseReleaseEvent(QMouseEvent *event)
{
    // A tap outside the panel counts as cancel.
    if (m_panel && !m_panel->geometry().contains(event->position().toPoint()) && m_cancelIndex >= 0)
        pressButton(m_cancelIndex);
}

QList<ActionSheet *> ActionSheet::visibleSheets()
{
    QList<ActionSheet *> out;
    for (const auto &s : shownSheets())
        if (s)
            out.append(s);
    return out;
}

} // namespace platform
