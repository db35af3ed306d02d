#include "office/chat/text/FacePages.h"

#include "office/chat/text/ZBFaceView.h"

#include <QWheelEvent>

namespace {

constexpr int kNotch = 120; // eighths of a degree in one notch of a mouse wheel

} // namespace

FacePages::FacePages(QSize pageSize, ZBFaceViewDelegate *delegate, QWidget *parent) : platform::ScrollView(parent)
{
    setPagingEnabled(true);
    setBounces(false);
    resize(pageSize);
    setContentSize(QSize(kPageCount * pageSize.width(), pageSize.height()));
    for (int i = 0; i < kPageCount; ++i) {
        auto *page = new ZBFaceView(QRect(i * pageSize.width(), 0, pageSize.width(), pageSize.height()), i,
                                    contentView());
        page->setObjectName(QStringLiteral("facePage%1").arg(i));
        page->setDelegate(delegate);
    }
}

int FacePages::currentPage() const { return width() > 0 ? (contentOffset().x() + width() / 2) / width() : 0; }

void FacePages::wheelEvent(QWheelEvent *event)
{
    // Turned away from the person (or to the left) goes back a page, towards them on.
    const QPoint angle = event->angleDelta();
    const int turned = std::abs(angle.y()) >= std::abs(angle.x()) ? angle.y() : angle.x();
    if (turned == 0 || (m_wheelTurned != 0 && (turned > 0) != (m_wheelTurned > 0)))
        m_wheelTurned = 0; // a turn the other way starts afresh
    m_wheelTurned += turned;
    const int steps = m_wheelTurned / kNotch;
    if (steps == 0) {
        event->accept();
        return;
    }
    m_wheelTurned -= steps * kNotch;
    const int page = qBound(0, currentPage() - steps, kPageCount - 1);
    if (page * width() == contentOffset().x()) {
        event->ignore(); // at the first or the last page: the turn goes on to the view around
        return;
    }
    setContentOffset(QPoint(page * width(), 0));
    if (scrollDelegate())
        scrollDelegate()->scrollViewDidEndDecelerating(this);
    emit didEndDecelerating();
    event->accept();
}
