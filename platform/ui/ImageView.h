#pragma once

#include <QLabel>
#include <QPixmap>
#include <QUrl>

namespace platform {

// A picture view that can show a picture from an address: the placeholder first, then the
// downloaded (and cached) picture; a failed download leaves the placeholder.
class ImageView : public QLabel {
    Q_OBJECT
public:
    explicit ImageView(QWidget *parent = nullptr);

    void setImage(const QPixmap &image);
    QPixmap image() const { return pixmap(); }
    void setImageWithURL(const QUrl &url, const QPixmap &placeholder = QPixmap());
    QUrl imageURL() const { return m_url; }
    // Rounds the picture's corners by this many points, clipping what lies outside (0: square).
    void setCornerRadius(qreal radius);
    qreal cornerRadius() const { return m_cornerRadius; }
    // How the picture fills the view: stretched to the view's shape (the default), or as
    // large as fits with its own proportions, centred, the rest of the view left clear.
    enum class ContentMode { ScaleToFill, ScaleAspectFit };
    void setContentMode(ContentMode mode);
    ContentMode contentMode() const { return m_contentMode; }

signals:
    void imageLoaded(bool ok);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QUrl m_url;
    qreal m_cornerRadius = 0;
    ContentMode m_contentMode = ContentMode::ScaleToFill;
};

} // namespace platform
