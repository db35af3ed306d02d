/*
 * Lays flat buttons over a painted box, on a widget that covers the given view. showInView creates
 * the menu, shows it and records it in a static list. A click on an entry goes to choose and a
 * press beside the box to dismiss; choose closes through dismiss as well, and m_done lets that
 * happen once. A closed menu deletes itself.
 */
#include "platform/ui/PopupMenu.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace platform {

namespace {

constexpr int kEntryHeight = 40;
constexpr int kArrow = 8;
constexpr int kMenuMargin = 6;

QList<QPointer<PopupMenu>> &shownMenus()
{
    // The pointers are guarded, so a menu destroyed along with its view leaves a null entry here,
    // not a dangling one.
    static QList<QPointer<PopupMenu>> menus;
    return menus;
}

} // namespace

PopupMenu *PopupMenu::showInView(QWidget *view, QPoint anchor, const QStringList &entries, const QFont &titleFont,
                                 Chosen chosen)
{
    auto *menu = new PopupMenu(view, anchor, entries, titleFont, std::move(chosen));
    menu->show();
    menu->raise();
    shownMenus().append(menu);
    return menu;
}

PopupMenu::PopupMenu(QWidget *view, QPoint anchor, const QStringList &entries, const QFont &titleFont, Chosen chosen)
    : QWidget(view), m_entries(entries), m_anchor(anchor), m_chosen(std::move(chosen))
{
    setObjectName(QStringLiteral("popupMenu"));
    setGeometry(view ? view->rect() : QRect());
    int width = 0;
    const QFontMetrics metrics(titleFont);
    for (const QString &entry : entries)
        width = qMax(width, metrics.horizontalAdvance(entry));
    width += 32;
    const int height = kEntryHeight * int(entries.size());
    // The box hangs below the anchor, as far right as it fits, with the arrow at the anchor.
    int x = anchor.x() - width / 2;
    // In a view 320 wide, a box of 120 anchored at 300 would start at 240 and is held at 320 - 120
    // - 6 = 194. The inner qMax keeps the upper bound from falling below the lower one when the
    // box is wider than the view; it then starts at 6.
    x = qBound(kMenuMargin, x, qMax(kMenuMargin, this->width() - width - kMenuMargin));
    m_box = QRect(x, anchor.y() + kArrow, width, height);
    for (int i = 0; i < entries.size(); ++i) {
        auto *button = new QPushButton(entries.at(i), this);
        button->setObjectName(QStringLiteral("popupEntry%1").arg(i));
        button->setFont(titleFont);
        button->setFlat(true);
        button->setStyleSheet(QStringLiteral("QPushButton { color: white; background: transparent; border: none; }"));
        button->setGeometry(m_box.x(), m_box.y() + i * kEntryHeight, width, kEntryHeight);
        connect(button, &QPushButton::clicked, this, [this, i] { choose(i); });
        m_buttons.append(button);
    }
}

// Gives null for an index out of range.
QPushButton *PopupMenu::entryButton(int index) const { return m_buttons.value(index); }

void PopupMenu::choose(int index)
{
    if (m_done || index < 0 || index >= m_entries.size())
        return;
    // Title and callback are copied out first, so the call still has both if it destroys the menu,
    // for instance by deleting the view.
    const QString title = m_entries.at(index);
    Chosen chosen = m_chosen;
    dismiss();
    if (chosen)
        chosen(index, title);
}

void PopupMenu::dismiss()
{
    if (m_done)
        return;
    m_done = true;
    shownMenus().removeAll(QPointer<PopupMenu>(this));
    hide();
    // Deletion is deferred because this can run inside the click of a button that is the menu's
    // own child.
    deleteLater();
}

QList<PopupMenu *> PopupMenu::visibleMenus()
{
    QList<PopupMenu *> list;
    for (const auto &menu : shownMenus())
        if (menu && menu->isVisible())
            list.append(menu);
    return list;
}

void PopupMenu::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(m_box, 4, 4);
    QPolygonF arrow;
    // Keeps the whole base of the arrow on the box. For a box from 194 to 313, an anchor at 318
    // puts the tip at 305 and the base from 297 to 313.
    const int ax = qBound(m_box.left() + kArrow, m_anchor.x(), m_box.right() - kArrow);
    arrow << QPointF(ax - kArrow, m_box.top()) << QPointF(ax, m_box.top() - kArrow) << QPointF(ax + kArrow, m_box.top());
    path.addPolygon(arrow);
    // Box and arrow are merged into one outline before the translucent fill.
    p.fillPath(path.simplified(), QColor(40, 40, 40, 235));
    p.setPen(QColor(255, 255, 255, 60));
    for (int i = 1; i < m_entries.size(); ++i) {
        const int y = m_box.top() + i * kEntryHeight;
        p.drawLine(m_box.left() + 8, y, m_box.right() - 8, y);
    }
}

void PopupMenu::mousePressEvent(QMouseEvent *event)
{
    // A tap beside the box closes the menu without a choice.
    if (!m_box.contains(event->position().toPoint()))
        dismiss();
}

} // namespace platform
