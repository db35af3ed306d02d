/*
 * Plays picture data held in memory through a QMovie that reads from a QBuffer, both children of
 * the label, and rescales the frames whenever the label changes size.
 */
#include "platform/ui/AnimatedImageView.h"

#include <QBuffer>
#include <QMovie>

namespace platform {

AnimatedImageView::AnimatedImageView(const QByteArray &data, QWidget *parent) : QLabel(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (data.isEmpty())
        return;
    m_buffer = new QBuffer(this);
    m_buffer->setData(data);
    m_buffer->open(QIODevice::ReadOnly);
    auto *movie = new QMovie(m_buffer, QByteArray(), this);
    if (!movie->isValid()) {
        // m_movie stays null, which is how the other methods know that there is nothing to play.
        delete movie;
        return;
    }
    m_movie = movie;
    m_movie->setCacheMode(QMovie::CacheAll);
    setScaledContents(true);
    setMovie(m_movie);
    m_movie->start();
}

AnimatedImageView::~AnimatedImageView()
{
    // The buffer and the movie are destroyed later, by the base class; stopping here keeps a frame
    // from falling due while the view comes apart.
    if (m_movie)
        m_movie->stop();
}

bool AnimatedImageView::isAnimating() const { return m_movie && m_movie->state() == QMovie::Running; }

void AnimatedImageView::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    if (m_movie)
        m_movie->setScaledSize(size());
}

} // namespace platform
