/*
 * Builds the row of one attachment and turns its button clicks into delegate calls. The
 * constructor creates the label and the buttons once; the owner then sets the title text, the
 * model and the delegate. Storing a model does not touch the label, so a reused row needs both set
 * again. A click on download or delete hands over the model held at that moment, with the cell
 * itself.
 */
#include "office/mail/AttachmentCell.h"

#include "office/mail/AttachmentCellDelegate.h"

#include "platform/ui/Label.h"

#include <QLabel>
#include <QPushButton>

namespace {
QPushButton *button(QWidget *parent, const QString &name, const QString &title)
{
    auto *b = new QPushButton(title, parent);
    b->setObjectName(name);
    b->setStyleSheet(QStringLiteral("QPushButton{border:1px solid #f3922d;border-radius:4px;color:#f3922d;"
                                    "background:white;font-size:12px;}"));
    return b;
}
} // namespace

AttachmentCell *AttachmentCell::cell() { return new AttachmentCell; }

AttachmentCell::AttachmentCell(QWidget *parent) : TableViewCell(identifier(), parent)
{
    m_titleLabel = new platform::Label(contentView());
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_downloadBtn = button(contentView(), QStringLiteral("downloadBtn"), QStringLiteral("下载"));
    // Opening is the tap on the row: this button passes the touch through to it.
    m_openBtn = button(contentView(), QStringLiteral("openBtn"), QStringLiteral("打开"));
    m_openBtn->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_deleteBtn = button(contentView(), QStringLiteral("deleteBtn"), QStringLiteral("删除"));
    connect(m_downloadBtn, &QPushButton::clicked, this, [this] { download(); });
    connect(m_deleteBtn, &QPushButton::clicked, this, [this] { deleteAttachment(); });
    resize(320, kRowHeight);
}

void AttachmentCell::download()
{
    // Without a delegate the click does nothing. The model goes out as it stands, null if none was
    // set.
    if (m_delegate)
        m_delegate->downloadAttachWithModel(m_attachModel, this);
}

void AttachmentCell::deleteAttachment()
{
    if (m_delegate)
        m_delegate->deleteAttachWithModel(m_attachModel, this);
}

void AttachmentCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const int w = width();
    // At a width of 320 the title spans 10 to 166 and the buttons start at 176, 224 and 272, 42
    // wide with 6 between them.
    m_titleLabel->setGeometry(10, 0, w - 10 - 3 * 48 - 10, kRowHeight);
    m_downloadBtn->setGeometry(w - 3 * 48, 9, 42, 26);
    m_openBtn->setGeometry(w - 2 * 48, 9, 42, 26);
    m_deleteBtn->setGeometry(w - 48, 9, 42, 26);
}
