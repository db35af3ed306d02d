#pragma once

#include "office/mail/MessageModel.h"

#include "platform/ui/TableViewCell.h"

#include <QPointer>
#include <memory>

class QLabel;
class QPushButton;

// A mail row (92 points): category picture, sender, date, subject, the start of the body,
// the unread, attachment and received/sent marks, and the choose mark that shows in edit
// mode. The screens fill it; the cell only lays it out.
class MessageListCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 92;
    static QString identifier() { return QStringLiteral("Cell"); }
    explicit MessageListCell(QWidget *parent = nullptr);
    // A plain-text label of a mail row in the system font of `size` pixels; a text that
    // does not fit ends with an ellipsis.
    static QLabel *rowLabel(QWidget *parent, const QString &name, int size, const QColor &color, bool bold = false);

    QLabel *sendNameLabel() const { return m_sendNameLabel; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *timeLabel() const { return m_timeLabel; }
    QLabel *typeIcon() const { return m_typeIcon; }
    QLabel *contentLabel() const { return m_contentLabel; }
    // A body as a one-line row shows it: its line breaks and runs of white space become
    // single spaces, so the row shows one whole line, not two halves of two.
    static QString previewText(const QString &body) { return body.simplified(); }
    // Checkable: checked is "chosen".
    QPushButton *editButton() const { return m_editButton; }
    QLabel *inoutIcon() const { return m_inoutIcon; }
    QLabel *isReadIcon() const { return m_isReadIcon; }
    QLabel *isAttachment() const { return m_isAttachment; }

    // The received (normal) or sent (highlighted) mark.
    bool isInoutHighlighted() const { return m_inoutHighlighted; }
    void setInoutHighlighted(bool on);
    // In edit mode the row opens a space at its start for the choose mark.
    bool isEditingRow() const { return m_editing; }
    void setEditingRow(bool on);

    std::shared_ptr<MessageModel> model() const { return m_model; }
    void setModel(std::shared_ptr<MessageModel> model) { m_model = std::move(model); }

protected:
    void layoutSubviews() override;

private:
    QLabel *m_sendNameLabel;
    QLabel *m_titleLabel;
    QLabel *m_timeLabel;
    QLabel *m_typeIcon;
    QLabel *m_contentLabel;
    QPushButton *m_editButton;
    QLabel *m_inoutIcon;
    QLabel *m_isReadIcon;
    QLabel *m_isAttachment;
    bool m_inoutHighlighted = false;
    bool m_editing = false;
    std::shared_ptr<MessageModel> m_model;
};
