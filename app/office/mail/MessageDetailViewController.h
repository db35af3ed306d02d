#pragma once

#include "office/mail/AttachMentModel.h"
#include "office/mail/AttachmentCellDelegate.h"
#include "office/mail/FileModel.h"
#include "office/mail/PushedMailScreen.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"

#include <QPointer>
#include <QTextBrowser>
#include <memory>

#include <QLabel>
#include <QPushButton>


// "邮件详情": one mail, first from the list's record, then from the detail request (loaded
// once, when the view loads). Collect toggles: after a successful change the record and the
// collected mark take the value sent, so the next tap reverses it. Delete moves a mail to
// the trash at once, or deletes a mail already in the trash for good after a confirmation,
// then returns to the list. Reply, forward and (for a sent mail) the receivers' feedback
// open their screens. The attachments are listed with download, open and delete.
class MessageDetailViewController : public PushedMailScreen,
                                    public platform::TableViewDataSource,
                                    public platform::TableViewDelegate,
                                    public platform::AlertViewDelegate,
                                    public AttachmentCellDelegate {
    Q_OBJECT
public:
    static constexpr int kDeleteAlertTag = 99;
    explicit MessageDetailViewController(QObject *parent = nullptr);

    std::shared_ptr<FileModel> fileModel() const { return m_fileModel; }
    void setFileModel(std::shared_ptr<FileModel> model) { m_fileModel = std::move(model); }
    QString fileType() const { return m_fileType; }
    void setFileType(const QString &type) { m_fileType = type; }
    std::shared_ptr<FileModel> detailModel() const { return m_detailModel; }
    QList<std::shared_ptr<AttachMentModel>> attachmentModelArr() const { return m_attachmentModelArr; }
    QString iscollection() const { return m_iscollection; }
    QString isdeleted() const { return m_isdeleted; }

    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *isCollectImageView() const { return m_isCollectImageView; }
    QLabel *senderLabel() const { return m_senderLabel; }
    QLabel *receiverLabel() const { return m_receiverLabel; }
    QLabel *timeLabel() const { return m_timeLabel; }
    QLabel *attachmentLabel() const { return m_attachmentLabel; }
    platform::ScrollView *scrollView() const { return m_scrollView; }
    QTextBrowser *contentTextView() const { return m_contentTextView; }
    platform::TableView *attachmentTableView() const { return m_attachmentTableView; }
    QPushButton *feedBackButton() const { return m_feedBackButton; }

    void loadFileDetail();
    void collect();
    void deleteMail();
    void deleteFile();
    void reply();
    void forward();
    void receiveFeedBack();

    void clickedButtonAtIndex(platform::AlertView *alert, int buttonIndex) override;
    void downloadAttachWithModel(const std::shared_ptr<AttachMentModel> &model, AttachmentCell *cell) override;
    void deleteAttachWithModel(const std::shared_ptr<AttachMentModel> &model, AttachmentCell *cell) override;

    int numberOfRowsInSection(platform::TableView *, int) override { return int(m_attachmentModelArr.size()); }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;
    int heightForRowAtIndexPath(platform::TableView *, platform::IndexPath) override;
    void didSelectRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;

protected:
    void viewDidLoad() override;

private:
    void buildViews();
    void layoutContent();
    void afterLoadFileDetail(const QVariant &reply);
    void afterCollection(const QVariant &reply, const QString &sent);
    void afterDelete(const QVariant &reply);
    void setCollectedMark(const QString &value);

    std::shared_ptr<FileModel> m_fileModel;
    QString m_fileType;
    std::shared_ptr<FileModel> m_detailModel;
    QList<std::shared_ptr<AttachMentModel>> m_attachmentModelArr;
    QString m_iscollection;
    QString m_isdeleted;

    QPointer<platform::ScrollView> m_scrollView;
    QPointer<QWidget> m_page;
    QPointer<QLabel> m_titleLabel;
    QPointer<QLabel> m_isCollectImageView;
    QPointer<QLabel> m_senderLabel;
    QPointer<QLabel> m_receiverLabel;
    QPointer<QLabel> m_timeLabel;
    QPointer<QLabel> m_attachmentLabel;
    QPointer<QTextBrowser> m_contentTextView;
    QPointer<platform::TableView> m_attachmentTableView;
    QPointer<QPushButton> m_feedBackButton;
};
