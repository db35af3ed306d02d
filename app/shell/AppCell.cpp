/*
 * Draws a tile as an icon above a caption. setModel and resizeEvent both end in layoutSubviews,
 * which places the two labels and writes the caption.
 */
#include "shell/AppCell.h"

#include "platform/ui/Fonts.h"
#include "model/JsonValue.h"

#include <QLabel>

AppCell::AppCell(QWidget *parent) : CollectionViewCell(parent)
{
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("iconImagaView"));
    // Stretches a pixmap of any size to the 60 by 60 frame.
    m_icon->setScaledContents(true);
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("appNameLabel"));
    m_name->setAlignment(Qt::AlignCenter);
    QFont f = platform::Fonts::system(13);
    m_name->setFont(f);
    QPalette pal = m_name->palette();
    pal.setColor(QPalette::WindowText, QColor(51, 51, 51));
    m_name->setPalette(pal);
}

void AppCell::setModel(std::shared_ptr<AppModel> model)
{
    m_model = std::move(model);
    layoutSubviews();
}

void AppCell::resizeEvent(QResizeEvent *) { layoutSubviews(); }

void AppCell::layoutSubviews()
{
    // Centres the icon: a tile 80 wide puts it at x 10.
    m_icon->setGeometry((width() - 60) / 2, 10, 60, 60);
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    m_icon->setStyleSheet(QStringLiteral("QLabel{border-radius:5px;}"));
    m_name->setGeometry(0, 74, width(), 20);
    // Without a model the caption is cleared, so no earlier text remains.
    m_name->setText(m_model ? JsonValue::text(m_model->appName()) : QString());
}
