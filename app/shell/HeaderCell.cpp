/*
 * Builds a cell from a picture label and a name label. The constructor only creates and styles
 * them; their places and the round pixmap are set in layoutSubviews, from the current width of the
 * content view.
 */
#include "shell/HeaderCell.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"

#include <QPainter>
#include <QPainterPath>

namespace {
// The picture clipped to a circle of radius 40 with a white ring 2 points wide.
QPixmap roundPicture(const QPixmap &source)
{
    QPixmap out(80, 80);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addEllipse(0, 0, 80, 80);
    p.setClipPath(clip);
    // Scaling by expanding fills the square without distortion, and the surplus is cut off: a
    // 100x200 source becomes 80x160, of which the top 80 rows show.
    if (!source.isNull())
        p.drawPixmap(0, 0, source.scaled(80, 80, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
    else
        p.fillRect(0, 0, 80, 80, QColor(200, 200, 200));
    p.setClipping(false);
    p.setPen(QPen(Qt::white, 2));
    // The pen reaches 1 to each side of its outline, so the ellipse is inset by 1 and the ring
    // ends at the edge of the 80 square.
    p.drawEllipse(1, 1, 78, 78);
    return out;
}
} // namespace

HeaderCell::HeaderCell(QWidget *parent)
    : platform::TableViewCell(QStringLiteral("HeaderCellID"), parent)
{
    setBackgroundColor(QColor(45, 48, 54));
    m_headerImageView = new QLabel(contentView());
    m_headerImageView->setObjectName(QStringLiteral("headerImageView"));
    m_nameLabel = new platform::Label(contentView());
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_nameLabel->setAlignment(Qt::AlignCenter);
    m_nameLabel->setStyleSheet(QStringLiteral("color:white;font-size:15px;"));
    setShowsSeparator(false);
}

void HeaderCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    const int w = contentView()->width();
    m_headerImageView->setGeometry((w - 80) / 2, 12, 80, 80);
    m_headerImageView->setPixmap(roundPicture(platform::Images::named(QStringLiteral("user.png"))));
    m_nameLabel->setGeometry(0, 98, w, 24);
}
