#include "platform/ui/RefreshControl.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/ScrollView.h"

#include <QLabel>
#include <QWheelEvent>

namespace platform {

RefreshControl::RefreshControl(Kind kind) : m_kind(kind), m_label(new QLabel(this))
{
    setObjectName(kind == Kind::Header ? QStringLiteral("refreshHeader") : QStringLiteral("refreshFooter"));
    m_label->setAlignment(Qt::AlignCenter);
    QPalette pal = m_label->palette();
    pal.setColor(QPalette::WindowText, QColor(120, 120, 120));
    m_label->setPalette(pal);
    m_label->setFont(Fonts::system(13));
    setState(State::Idle);
}

// The control goes with its scroll view, while the scroll view itself is being destroyed: it
// is not asked for anything then (its event filter goes with this object).
RefreshControl::~RefreshControl()
{
    for (const auto &c : m_connections)
        disconnect(c);
}

void RefreshControl::setScrollView(ScrollView *scrollView)
{
    for (const auto &c : m_connections)
        disconnect(c);
    m_connections.clear();
    if (m_scrollView)
        m_scrollView->removeEventFilter(this);
    // The old view may be going: its inset is left as it is.
    m_holdsRoom = false;
    m_scrollView = scrollView;
    if (!scrollView) {
        hide();
        return;
    }
    // On the view itself, over the content, not in the content: the content's widget is only
    // as tall as its rows, and a child is drawn only within its parent, so a sign above the
    // first row or below the last would never be seen there. A sign, not a control: a press
    // on it is a press on the list.
    setParent(scrollView);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The time of the wheel turn the scroll view is about to handle (its report of a turn
    // past the end carries none).
    scrollView->installEventFilter(this);
    m_connections << connect(scrollView, &ScrollView::didScroll, this, &RefreshControl::scrolled);
    m_connections << connect(scrollView, &ScrollView::willEndDragging, this, &RefreshControl::released);
    // Rows loaded after the control was attached move the end of the content.
    m_connections << connect(scrollView, &ScrollView::contentSizeChanged, this, &RefreshControl::place);
    if (m_kind == Kind::Footer)
        m_connections << connect(scrollView, &ScrollView::wheelPastEdge, this,
                                 [this](QPoint overshoot) { wheeledPastEdge(overshoot); });
    setState(m_state);
    place();
    show();
    raise();
}

bool RefreshControl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scrollView && event->type() == QEvent::Wheel) {
        // Seen before the scroll view handles the turn: a turn after a rest begins a new spin.
        const qint64 timeMs = qint64(static_cast<QWheelEvent *>(event)->timestamp());
        const bool sameSpin = m_lastWheelMs && timeMs >= *m_lastWheelMs && timeMs - *m_lastWheelMs < kWheelPauseMs;
        m_lastWheelMs = timeMs;
        if (!sameSpin)
            m_spinPulled = false;
    } else if (watched == m_scrollView && event->type() == QEvent::Resize) {
        place();
    }
    return QWidget::eventFilter(watched, event);
}

void RefreshControl::place()
{
    if (!m_scrollView)
        return;
    // Where the content's top or end is on the view now: the header just above the first row,
    // the footer just below the last.
    const int w = m_scrollView->width();
    const int top = -m_scrollView->contentOffset().y();
    if (m_kind == Kind::Header)
        setGeometry(0, top - kHeight, w, kHeight);
    else
        setGeometry(0, top + qMax(m_scrollView->contentSize().height(), 0), w, kHeight);
    m_label->setGeometry(rect());
}

int RefreshControl::pulledBy() const
{
    const int y = m_scrollView->contentOffset().y();
    if (m_kind == Kind::Header)
        return -y;
    const int end = qMax(0, m_scrollView->contentSize().height() - m_scrollView->height());
    return y - end;
}

void RefreshControl::scrolled()
{
    place();
    if (m_state == State::Refreshing || m_state == State::NoMoreData || !m_scrollView->isDragging())
        return;
    setState(pulledBy() > kHeight ? State::Pulling : State::Idle);
}

void RefreshControl::released()
{
    if (m_state == State::Refreshing || m_state == State::NoMoreData)
        return;
    if (pulledBy() > kHeight)
        beginRefreshing();
    else
        setState(State::Idle);
}

void RefreshControl::wheeledPastEdge(QPoint overshoot)
{
    if (overshoot.y() <= 0)
        return;
    // A spin goes on sending turns long after the first one reached the end (a fast page
    // comes back in the middle of it): only a wheel that rested pulls again.
    if (m_spinPulled)
        return;
    m_spinPulled = true;
    if (m_state != State::NoMoreData)
        beginRefreshing();
}

void RefreshControl::beginRefreshing()
{
    if (!m_scrollView || m_state == State::Refreshing || m_state == State::NoMoreData)
        return;
    showRefreshing();
    if (m_block)
        m_block();
}

void RefreshControl::showRefreshing()
{
    if (!m_scrollView || m_state == State::Refreshing || m_state == State::NoMoreData)
        return;
    setState(State::Refreshing);
}

void RefreshControl::endRefreshing()
{
    if (m_state != State::Refreshing)
        return;
    setState(State::Idle);
}

void RefreshControl::endRefreshingAfterPage(qsizetype rows, qsizetype pageSize)
{
    if (rows < pageSize)
        endRefreshingWithNoMoreData();
    else
        resetNoMoreData();
}

void RefreshControl::endRefreshingWithNoMoreData() { setState(State::NoMoreData); }

void RefreshControl::resetNoMoreData()
{
    if (m_state == State::Refreshing || m_state == State::NoMoreData)
        setState(State::Idle);
}

void RefreshControl::holdRoom(bool hold)
{
    if (!m_scrollView || hold == m_holdsRoom)
        return;
    m_holdsRoom = hold;
    // The room goes on top of whatever inset the list's owner gave it, and comes off again.
    const int room = hold ? kHeight : -kHeight;
    QMargins inset = m_scrollView->contentInset();
    if (m_kind == Kind::Header)
        inset.setTop(inset.top() + room);
    else
        inset.setBottom(inset.bottom() + room);
    m_scrollView->setContentInset(inset);
    if (!hold)
        m_scrollView->setContentOffset(m_scrollView->clampedOffset(m_scrollView->contentOffset()));
    place();
}

void RefreshControl::setState(State state)
{
    m_state = state;
    const bool header = m_kind == Kind::Header;
    // A refreshing control stays in view; so does the footer of a complete list, below the
    // last row, where every complete list says so.
    holdRoom(state == State::Refreshing || (!header && state == State::NoMoreData));
    switch (state) {
    case State::Idle:
        m_label->setText(header ? QStringLiteral("下拉可以刷新") : QStringLiteral("上拉可以加载更多数据"));
        break;
    case State::Pulling:
        m_label->setText(header ? QStringLiteral("松开立即刷新") : QStringLiteral("松开立即加载更多数据"));
        break;
    case State::Refreshing:
        m_label->setText(header ? QStringLiteral("正在刷新数据中...") : QStringLiteral("正在加载更多的数据..."));
        break;
    case State::NoMoreData:
        m_label->setText(QStringLiteral("已经全部加载完毕"));
        break;
    }
}

} // namespace platform
