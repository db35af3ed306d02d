/*
 * Shows one navigation item at a time: its title or title view in the middle and its buttons'
 * custom views at the sides. showItem() follows the item's changed signal, and each change runs
 * refresh(), which swaps the views in and out and then calls layoutItems(). Resizing repeats the
 * layout alone. The background is painted separately, from the image or from the style and tint.
 */
#include "platform/ui/NavigationBar.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"

#include <QLabel>
#include <QPainter>

namespace platform {

NavigationBar::NavigationBar(QWidget *parent) : QWidget(parent), m_title(new Label(this))
{
    setObjectName(QStringLiteral("navigationBar"));
    m_title->setObjectName(QStringLiteral("navigationTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setFont(Fonts::bold(17));
    setTitleColor(Qt::black);
    // setTitleColor() has just marked the colour as chosen; unless the mark is cleared,
    // setBarStyle() would never switch the title between black and white.
    m_titleColorSet = false;
}

void NavigationBar::setBarStyle(BarStyle style)
{
    m_style = style;
    if (!m_titleColorSet) {
        QPalette pal = m_title->palette();
        pal.setColor(QPalette::WindowText, style == BarStyle::Black ? Qt::white : Qt::black);
        m_title->setPalette(pal);
    }
    update();
}

void NavigationBar::setTitleFont(const QFont &font) { m_title->setFont(font); }
QFont NavigationBar::titleFont() const { return m_title->font(); }

void NavigationBar::setTitleColor(const QColor &color)
{
    m_titleColor = color;
    m_titleColorSet = true;
    QPalette pal = m_title->palette();
    pal.setColor(QPalette::WindowText, color);
    m_title->setPalette(pal);
}

void NavigationBar::setBarTintColor(const QColor &color)
{
    m_tint = color;
    update();
}

void NavigationBar::setBackgroundImage(const QPixmap &image)
{
    m_background = image;
    update();
}

QString NavigationBar::titleText() const { return m_title->text(); }

void NavigationBar::showItem(NavigationItem *item)
{
    // Without this the former item's changes would still refresh the bar, and showing the same
    // item twice would connect it twice.
    if (m_item)
        disconnect(m_item, nullptr, this, nullptr);
    m_item = item;
    if (item)
        connect(item, &NavigationItem::changed, this, &NavigationBar::refresh);
    refresh();
}

void NavigationBar::refresh()
{
    // Null when there is no item, no button or no custom view; that side then stays empty.
    QWidget *left = m_item && m_item->leftBarButtonItem() ? m_item->leftBarButtonItem()->customView() : nullptr;
    QWidget *right = m_item && m_item->rightBarButtonItem() ? m_item->rightBarButtonItem()->customView() : nullptr;
    QWidget *titleView = m_item ? m_item->titleView() : nullptr;
    // Views of items no longer shown leave the bar but stay with their items.
    for (QPointer<QWidget> *slot : {&m_left, &m_right, &m_titleView}) {
        QWidget *old = *slot;
        // A view that the new state uses again, even in another slot, is kept. The rest lose their
        // parent, so the bar's destruction does not delete them.
        if (old && old != left && old != right && old != titleView) {
            old->hide();
            old->setParent(nullptr);
        }
    }
    m_left = left;
    m_right = right;
    m_titleView = titleView;
    for (QWidget *w : {left, right, titleView}) {
        if (w) {
            // Changing the parent hides a widget, so show() has to follow.
            w->setParent(this);
            w->show();
        }
    }
    m_title->setText(m_item ? m_item->title() : QString());
    m_title->setVisible(!titleView);
    layoutItems();
}

void NavigationBar::layoutItems()
{
    // The top 20 pixels stay free and the views are centred in the rest: in a bar 64 high, a
    // button 30 high lands at y 27.
    const int top = 20;
    const int barH = height() - top;
    int leftEdge = 0;
    int rightEdge = width();
    if (m_left) {
        // A size already given to the view wins; the hint serves one whose size is empty.
        QSize s = m_left->size().isEmpty() ? m_left->sizeHint() : m_left->size();
        m_left->setGeometry(kEdgeInset, top + (barH - s.height()) / 2, s.width(), s.height());
        leftEdge = kEdgeInset + s.width();
    }
    if (m_right) {
        QSize s = m_right->size().isEmpty() ? m_right->sizeHint() : m_right->size();
        m_right->setGeometry(width() - kEdgeInset - s.width(), top + (barH - s.height()) / 2, s.width(), s.height());
        rightEdge = width() - kEdgeInset - s.width();
    }
    // The wider side is reserved on both, which keeps the title centred in the bar. At width 320
    // with edges at 60 and 280, side is 60 and the title runs 200 wide from x 60. Sides that
    // together exceed the bar give width 0, not a negative one.
    const int side = qMax(leftEdge, width() - rightEdge);
    const QRect titleRect(side, top, qMax(0, width() - 2 * side), barH);
    m_title->setGeometry(titleRect);
    if (m_titleView) {
        // Unlike the label, a title view keeps its own size and is only centred on the title's
        // rectangle.
        QSize s = m_titleView->size();
        m_titleView->setGeometry(QRect(QPoint(0, 0), s).translated(
            titleRect.center() - QRect(QPoint(0, 0), s).center()));
    }
}

void NavigationBar::resizeEvent(QResizeEvent *) { layoutItems(); }

void NavigationBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // An image is stretched over the whole bar and replaces the fill and the bottom line.
    if (!m_background.isNull()) {
        p.drawPixmap(rect(), m_background);
    } else {
        // The black style ignores the tint.
        p.fillRect(rect(), m_style == BarStyle::Black ? QColor(30, 30, 30) : m_tint);
        p.setPen(QColor(200, 200, 200));
        p.drawLine(0, height() - 1, width(), height() - 1);
    }
}

} // namespace platform
