#pragma once

#include "office/mail/AttachMentModel.h"

#include "platform/ui/TableViewCell.h"

#include <memory>

class AttachmentCellDelegate;
class QLabel;
class QPushButton;

// An attachment row: the file name and the download, open and delete buttons. Download and
// delete go to the delegate; opening is the tap on the row.
class AttachmentCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 44;
    static QString identifier() { return QStringLiteral("AttachCellID"); }
    static AttachmentCell *cell();
    explicit AttachmentCell(QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_titleLabel; }
    QPushButton *downloadBtn() const { return m_downloadBtn; }
    QPushButton *openBtn() const { return m_openBtn; }
    QPushButton *deleteBtn() const { return m_deleteBtn; }
    std::shared_ptr<AttachMentModel> attachModel() const { return m_attachModel; }
    void setAttachModel(std::shared_ptr<AttachMentModel> model) { m_attachModel = std::move(model); }
    AttachmentCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(AttachmentCellDelegate *delegate) { m_delegate = delegate; }

    void download();
    void deleteAttachment();

protected:
    void layoutSubviews() override;

private:
    QLabel *m_titleLabel;
    QPushButton *m_downloadBtn;
    QPushButton *m_openBtn;
    QPushButton *m_deleteBtn;
    std::shared_ptr<AttachMentModel> m_attachModel;
    AttachmentCellDelegate *m_delegate = nullptr;
};
