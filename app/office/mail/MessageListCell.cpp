/*
 * Builds and places the parts of a mail row. The constructor creates the widgets once without
 * positions, and layoutSubviews computes the positions from the current width and the edit flag,
 * so switching edit mode moves the existing widgets instead of making new ones. Texts and the
 * category picture are left for the code that uses the cell.
 */
#include "office/mail/MessageListCell.h"

#include "platform/ui/Images.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"

#include <QLabel>
#include <QPushButton>

namespace {

QLabel *listMark(QWidget *parent, const QString &name, const QString &image, int size)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    // The picture keeps its proportions inside the square: a 32 by 16 image at size 16 becomes 16
    // by 8.
    l->setPixmap(platform::Images::named(image).scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return l;
}

// The choose mark covers 4 to 34 from the left, so moving the row by 38 leaves 4 pixels between
// them.
constexpr int kListEditIndent = 38;

} // namespace

QLabel *MessageListCell::rowLabel(QWidget *parent, const QString &name, int size, const QColor &color, bool bold)
{
    auto *l = new platform::Label(parent);
    l->setObjectName(name);
    l->setFont(bold ? platform::Fonts::bold(size) : platform::Fonts::system(size));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    l->setTextFormat(Qt::PlainText);
    return l;
}

MessageListCell::MessageListCell(QWidget *parent) : TableViewCell(identifier(), parent)
{
    QWidget *c = contentView();
    m_typeIcon = new QLabel(c);
    m_typeIcon->setObjectName(QStringLiteral("typeIcon"));
    m_typeIcon->setScaledContents(true);
    m_sendNameLabel = rowLabel(c, QStringLiteral("sendNameLabel"), 13, QColor(40, 40, 40), true);
    m_timeLabel = rowLabel(c, QStringLiteral("timeLabel"), 10, QColor(150, 150, 150));
    m_timeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_titleLabel = rowLabel(c, QStringLiteral("titleLabel"), 12, QColor(40, 40, 40));
    m_contentLabel = rowLabel(c, QStringLiteral("contentLabel"), 11, QColor(130, 130, 130));
    m_isReadIcon = listMark(c, QStringLiteral("isReadIcon"), QStringLiteral("未读.png"), 10);
    m_isAttachment = listMark(c, QStringLiteral("isAttachment"), QStringLiteral("附件.png"), 16);
    m_inoutIcon = listMark(c, QStringLiteral("inoutIcon"), QStringLiteral("收件.png"), 16);
    m_editButton = new QPushButton(c);
    m_editButton->setObjectName(QStringLiteral("editButton"));
    m_editButton->setCheckable(true);
    m_editButton->setFlat(true);
    // The row takes the touch; the mark only shows the choice.
    m_editButton->setAttribute(Qt::WA_TransparentForMouseEvents);
    QIcon icon(platform::Images::named(QStringLiteral("未选中.png")));
    // The second picture belongs to the icon's On state, so checking the button swaps the picture
    // with no further code.
    icon.addPixmap(platform::Images::named(QStringLiteral("选中.png")), QIcon::Normal, QIcon::On);
    m_editButton->setIcon(icon);
    m_editButton->setIconSize(QSize(24, 24));
    m_editButton->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
    m_editButton->hide();
}

void MessageListCell::setInoutHighlighted(bool on)
{
    m_inoutHighlighted = on;
    m_inoutIcon->setPixmap(platform::Images::named(on ? QStringLiteral("发件.png") : QStringLiteral("收件.png"))
                               .scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void MessageListCell::setEditingRow(bool on)
{
    // The flag must be set before layoutSubviews runs, because the indent is taken from it.
    m_editing = on;
    m_editButton->setVisible(on);
    layoutSubviews();
}

void MessageListCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // Falls back to the cell's own width while the content view has none.
    const int w = contentView()->width() > 0 ? contentView()->width() : width();
    const int x = m_editing ? kListEditIndent : 0;
    m_editButton->setGeometry(4, (kRowHeight - 30) / 2, 30, 30);
    m_isReadIcon->setGeometry(x + 3, 12, 10, 10);
    m_typeIcon->setGeometry(x + 14, 12, 40, 40);
    m_inoutIcon->setGeometry(x + 26, 60, 16, 16);
    m_timeLabel->setGeometry(w - 90, 10, 80, 18);
    // The indent moves the start and shortens the width equally, so the right edge stays put. At a
    // width of 320 the name covers 64 to 224, or 102 to 224 in edit mode, and the date starts at
    // 230.
    m_sendNameLabel->setGeometry(x + 64, 10, w - 90 - x - 70, 18);
    // Stops 8 pixels short of the attachment mark: at a width of 320 the subject ends at 286 and
    // the mark starts at 294.
    m_titleLabel->setGeometry(x + 64, 34, w - x - 64 - 34, 18);
    m_isAttachment->setGeometry(w - 26, 34, 16, 16);
    m_contentLabel->setGeometry(x + 64, 58, w - x - 64 - 10, 18);
}
