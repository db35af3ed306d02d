#pragma once

#include "platform/ui/ScrollView.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;

namespace platform {


// Pull-to-refresh controls. A header sits above the content: pulled down past its height
// and released, it starts refreshing (it stays in view and calls its block) until
// endRefreshing. A footer sits below the content (following it as rows come and go) and
// does the same when pulled up past the end, or when a wheel turns on past the end.
//
// A pull is one gesture and starts at most one refresh: while the control is refreshing no
// pull or wheel starts another, and a wheel that keeps turning past the end (turns less
// than kWheelPauseMs apart, by the events' own times) stays the one pull it began as, also
// once its refresh has ended; the wheel has to rest before it pulls again. Every turn counts
// towards the spin, also one that scrolled within the rows a page just added: a spin reaches
// the end and pulls once, however many pages come back while it turns.
//
// A footer whose list is complete says so ("已经全部加载完毕") below the last row, kept in
// reach (while refreshing or complete, a control adds its height to the view's inset, on
// top of the owner's own), and starts nothing: no pull, wheel or beginRefreshing asks for a
// page until the list's first page is loaded again (endRefreshingAfterPage with a full
// page, or resetNoMoreData). A page is the last one when it holds fewer rows than were
// asked for, none included; a page that got no answer says nothing of the list's end.
class RefreshControl : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Header, Footer };
    enum class State { Idle, Pulling, Refreshing, NoMoreData };
    static constexpr int kHeight = 54;
    static constexpr int kWheelPauseMs = 400;

    explicit RefreshControl(Kind kind);
    ~RefreshControl() override;

    Kind kind() const { return m_kind; }
    State state() const { return m_state; }
    bool isRefreshing() const { return m_state == State::Refreshing; }

    // Attaches to a scroll view (the control adds itself to it, over its content, and follows
    // its scrolling); nothing detaches it.
    void setScrollView(ScrollView *scrollView);
    ScrollView *scrollView() const { return m_scrollView; }

    void setBeginRefreshingBlock(std::function<void()> block) { m_block = std::move(block); }
    // Shows the spinner and runs the block, as a pull past the control does.
    void beginRefreshing();
    // Shows the spinner only: for a load the owner has sent itself and ends with endRefreshing.
    void showRefreshing();
    void endRefreshing();
    // Ends refreshing once a page of `rows` rows has come, of `pageSize` asked for: a short
    // page makes the footer the end of a complete list, a full one makes it pull again.
    void endRefreshingAfterPage(qsizetype rows, qsizetype pageSize);
    void endRefreshingWithNoMoreData();
    void resetNoMoreData();
    bool hasNoMoreData() const { return m_state == State::NoMoreData; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    void scrolled();
    void released();
    void wheeledPastEdge(QPoint overshoot);
    int pulledBy() const;
    void setState(State state);
    void holdRoom(bool hold);

    Kind m_kind;
    State m_state = State::Idle;
    QPointer<ScrollView> m_scrollView;
    std::function<void()> m_block;
    QLabel *m_label;
    QList<QMetaObject::Connection> m_connections;
    bool m_holdsRoom = false; // whether the control's height is in the view's inset
    // The time of the wheel turn being handled, and of the last one past the footer's end
    // (none yet: no wheel gesture).
    std::optional<qint64> m_lastWheelMs; // the last turn's time, past the end or not
    bool m_spinPulled = false;            // whether the turning spin has already pulled
};

} // namespace platform
