#pragma once

#include <QByteArray>
#include <QLabel>

class QBuffer;
class QMovie;

namespace platform {

// A view that plays an animated picture (GIF) from its data, scaled to the view's size,
// looping as the picture says. Data that is not a picture leaves the view empty.
class AnimatedImageView : public QLabel {
    Q_OBJECT
public:
    explicit AnimatedImageView(const QByteArray &data, QWidget *parent = nullptr);
    ~AnimatedImageView() override;

    // The player, or null when the data held no picture.
    QMovie *movie() const { return m_movie; }
    bool isAnimating() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QBuffer *m_buffer = nullptr;
    QMovie *m_movie = nullptr;
};

} // namespace platform
