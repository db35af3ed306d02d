/*
 * Builds and lays out one collected mail's row. The constructor creates the child labels once, and
 * the later setters only change their pictures, visibility and places. layoutSubviews does the
 * model's part too: it picks the mark, formats the time and then places everything, so setModel
 * and setEditingRow both end by calling it. A field changed on the model afterwards shows at the
 * next layout.
 */
#include "office/mail/DidCollectionTableViewCell.h"

#include "office/mail/MessageListCell.h"
#include "Tool/ToolClass.h"
#include "model/JsonValue.h"

#include "platform/ui/Images.h"

#include <QLabel>

namespace {

QLabel *picture(QWidget *parent, const QString &name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setScaledContents(true);
    return l;
}

// The choose mark covers x 6 to 28; shifted by 34, the category picture starts at 44 and stays
// clear of it.
constexpr int kCollectedEditIndent = 34;

} // namespace

DidCollectionTableViewCell::DidCollectionTableViewCell(QWidget *parent) : TableViewCell(identifier(), parent)
{
    QWidget *c = contentView();
    m_leftImageView = picture(c, QStringLiteral("leftImageView"));
    m_leftImageView->hide();
    m_leftimgv = picture(c, QStringLiteral("leftimgv"));
    m_leftimgv->hide();
    m_typeImageV = picture(c, QStringLiteral("typeImageV"));
    m_markImagV = picture(c, QStringLiteral("markImagV"));
    // Nothing fills the collected mark or the type text: they stay out of sight.
    m_collectionImgv = picture(c, QStringLiteral("collectionImgv"));
    m_collectionImgv->hide();
    m_accessoryImagv = picture(c, QStringLiteral("accessoryImagv"));
    m_accessoryImagv->setPixmap(platform::Images::named(QStringLiteral("附件.png")));
    m_senderLabel = MessageListCell::rowLabel(c, QStringLiteral("senderLabel"), 13, QColor(40, 40, 40), true);
    m_timeLabel = MessageListCell::rowLabel(c, QStringLiteral("timeLabel"), 10, QColor(150, 150, 150));
    m_timeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_typeLabel = MessageListCell::rowLabel(c, QStringLiteral("typeLabel"), 10, QColor(150, 150, 150));
    m_typeLabel->hide();
    m_titleLabel = MessageListCell::rowLabel(c, QStringLiteral("titleLabel"), 12, QColor(40, 40, 40));
    m_contentLabel = MessageListCell::rowLabel(c, QStringLiteral("contentLabel"), 11, QColor(130, 130, 130));
}

void DidCollectionTableViewCell::setModel(std::shared_ptr<FileModel> model)
{
    m_model = std::move(model);
    layoutSubviews();
}

void DidCollectionTableViewCell::setLeftImageName(const QString &name)
{
    m_leftName = name;
    m_leftImageView->setPixmap(platform::Images::named(name));
}

void DidCollectionTableViewCell::setEditingRow(bool on)
{
    m_editing = on;
    m_leftImageView->setVisible(on);
    layoutSubviews();
}

void DidCollectionTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // Without a model the mark and the time keep what they last showed. Any file type other than
    // "R", an empty one included, gets the sent mark.
    if (m_model) {
        m_markName = JsonValue::text(m_model->fileType()) == QStringLiteral("R") ? QStringLiteral("收到邮件.png")
                                                                                  : QStringLiteral("发出邮件.png");
        m_markImagV->setPixmap(platform::Images::named(m_markName));
        m_timeLabel->setText(
            ToolClass::formateDateStringWithMInterval(JsonValue::intValue(m_model->createTime()), QStringLiteral("MM-dd HH:mm")));
    }
    // The content view may have no width yet, so the row's own width stands in.
    const int w = contentView()->width() > 0 ? contentView()->width() : width();
    const int x = m_editing ? kCollectedEditIndent : 0;
    m_leftImageView->setGeometry(6, (kRowHeight - 22) / 2, 22, 22);
    m_typeImageV->setGeometry(x + 10, 10, 40, 40);
    m_markImagV->setGeometry(x + 22, 54, 16, 16);
    m_timeLabel->setGeometry(w - 90, 8, 80, 18);
    // The width ends the sender 6 points before the time: with w 320 and no indent it runs from 60
    // to 224 and the time starts at 230. In edit mode it starts at 94 and still ends at 224.
    m_senderLabel->setGeometry(x + 60, 8, w - 90 - x - 66, 18);
    m_titleLabel->setGeometry(x + 60, 31, w - x - 60 - 34, 18);
    m_accessoryImagv->setGeometry(w - 26, 31, 16, 16);
    m_contentLabel->setGeometry(x + 60, 54, w - x - 60 - 10, 18);
}
