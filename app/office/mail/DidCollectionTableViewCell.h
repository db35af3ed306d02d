#pragma once

#include "office/mail/FileModel.h"

#include "platform/ui/TableViewCell.h"

#include <memory>

class QLabel;

// A collected mail's row (80 points): category picture, sender, subject, the start of the
// body, the attachment mark, the choose mark at the left in edit mode, and from the model
// at layout the received ("收到邮件.png") or sent ("发出邮件.png") mark and the time as
// "MM-dd HH:mm" in the device's time zone. The screen fills the rest.
class DidCollectionTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 80;
    static QString identifier() { return QStringLiteral("identif"); }
    explicit DidCollectionTableViewCell(QWidget *parent = nullptr);

    QLabel *senderLabel() const { return m_senderLabel; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *timeLabel() const { return m_timeLabel; }
    QLabel *typeLabel() const { return m_typeLabel; }
    QLabel *contentLabel() const { return m_contentLabel; }
    QLabel *accessoryImagv() const { return m_accessoryImagv; }
    QLabel *collectionImgv() const { return m_collectionImgv; }
    QLabel *typeImageV() const { return m_typeImageV; }
    QLabel *markImagV() const { return m_markImagV; }
    QLabel *leftImageView() const { return m_leftImageView; }
    QLabel *leftimgv() const { return m_leftimgv; }
    // The picture name the received/sent mark and the choose mark show now.
    QString markImageName() const { return m_markName; }
    QString leftImageName() const { return m_leftName; }
    void setLeftImageName(const QString &name);

    std::shared_ptr<FileModel> model() const { return m_model; }
    void setModel(std::shared_ptr<FileModel> model);
    // In edit mode the row opens a space at its start for the choose mark.
    void setEditingRow(bool on);

protected:
    void layoutSubviews() override;

private:
    QLabel *m_senderLabel;
    QLabel *m_titleLabel;
    QLabel *m_timeLabel;
    QLabel *m_typeLabel;
    QLabel *m_contentLabel;
    QLabel *m_accessoryImagv;
    QLabel *m_collectionImgv;
    QLabel *m_typeImageV;
    QLabel *m_markImagV;
    QLabel *m_leftImageView;
    QLabel *m_leftimgv;
    QString m_markName;
    QString m_leftName;
    bool m_editing = false;
    std::shared_ptr<FileModel> m_model;
};
