/*
 * Draws a table row and places its optional title, detail and icon. The three labels are made on
 * first request inside m_contentView, which fills the cell, and both that request and a resize run
 * layoutSubviews() to place what exists. Background, selection and separator are painted by the
 * cell itself, beneath its children.
 */
#include "platform/ui/TableViewCell.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"

#include <QLabel>
#include <QPainter>

namespace platform {

TableViewCell::TableViewCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(Style::Default, reuseIdentifier, parent)
{
}

TableViewCell::TableViewCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : QWidget(parent), m_reuseIdentifier(reuseIdentifier), m_style(style), m_contentView(new QWidget(this))
{
    m_contentView->setObjectName(QStringLiteral("contentView"));
}

QLabel *TableViewCell::textLabel()
{
    if (!m_textLabel) {
        m_textLabel = new Label(m_contentView);
        m_textLabel->setObjectName(QStringLiteral("textLabel"));
        m_textLabel->setFont(Fonts::system(17));
        m_textLabel->show();
        // The cell may already have its final size, so no resize would come to place the new
        // label.
        layoutSubviews();
    }
    return m_textLabel;
}

QLabel *TableViewCell::detailTextLabel()
{
    if (!m_detailLabel) {
        m_detailLabel = new Label(m_contentView);
        m_detailLabel->setObjectName(QStringLiteral("detailTextLabel"));
        m_detailLabel->setFont(Fonts::system(12));
        QPalette pal = m_detailLabel->palette();
        pal.setColor(QPalette::WindowText, QColor(128, 128, 128));
        m_detailLabel->setPalette(pal);
        m_detailLabel->show();
        layoutSubviews();
    }
    return m_detailLabel;
}

QLabel *TableViewCell::imageView()
{
    if (!m_imageView) {
        m_imageView = new QLabel(m_contentView);
        m_imageView->setObjectName(QStringLiteral("imageView"));
        m_imageView->setScaledContents(true);
        m_imageView->show();
        layoutSubviews();
    }
    return m_imageView;
}

void TableViewCell::setSelected(bool selected, bool)
{
    m_selected = selected;
    update();
}

void TableViewCell::setBackgroundColor(const QColor &c)
{
    m_background = c;
    update();
}

void TableViewCell::resizeEvent(QResizeEvent *)
{
    m_contentView->setGeometry(rect());
    layoutSubviews();
}

void TableViewCell::layoutSubviews()
{
    int x = 15;
    const int h = height();
    // An icon without a picture takes no room. At height 44 a picture gets a side of 36 at y 4,
    // and text starts at 15 + 36 + 12 = 63.
    if (m_imageView && m_imageView->pixmap().isNull() == false) {
        const int side = qMin(h - 8, 40);
        m_imageView->setGeometry(x, (h - side) / 2, side, side);
        x += side + 12;
    }
    if (m_textLabel) {
        if (m_style == Style::Subtitle && m_detailLabel) {
            // At height 44 the title covers y 2 to 24 and the detail 24 to 40, so the two meet
            // without overlapping.
            m_textLabel->setGeometry(x, h / 2 - 20, width() - x - 10, 22);
            m_detailLabel->setGeometry(x, h / 2 + 2, width() - x - 10, 16);
        } else if (m_style == Style::Value1 && m_detailLabel) {
            m_textLabel->setGeometry(x, 0, (width() - x) / 2, h);
            m_detailLabel->setGeometry(width() / 2, 0, width() / 2 - 15, h);
            m_detailLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        } else {
            m_textLabel->setGeometry(x, 0, width() - x - 10, h);
        }
    }
}

void TableViewCell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // With SelectionStyle::None the cell still counts as selected but looks unchanged.
    p.fillRect(rect(), m_selected && m_selectionStyle != SelectionStyle::None ? QColor(217, 217, 217)
                                                                              : m_background);
    if (m_showsSeparator) {
        p.setPen(QColor(200, 199, 204));
        // Lies on the cell's last pixel row, drawn after the fill that would otherwise cover it.
        p.drawLine(m_separatorInset.left(), height() - 1, width() - m_separatorInset.right(), height() - 1);
    }
}

} // namespace platform
