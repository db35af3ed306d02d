#pragma once

#include "office/mail/MailFolderViewController.h"

// The sent folder "发件箱", pushed from the inbox's menu: the mails the user sent ("fileType"
// "S"), the first page when the view loads and on every appearance (with "正在加载", and
// silently without a reply), edit mode through the right button "编辑" with select all,
// delete (to the trash) and cancel. A mail opens in the detail as a sent mail.
class DidSendMessageViewController : public MailFolderViewController {
    Q_OBJECT
public:
    static constexpr int kDeleteTag = 100;
    static constexpr int kCancelTag = 101;

    explicit DidSendMessageViewController(QObject *parent = nullptr);

    BaseMJTableView *sendMessageTableView() const { return listView(); }
    void loadData();
    void loadNewData() { loadNewPage(); }
    void loadMoreData() { loadNextPage(); }
    void viewWillAppear(bool animated) override;

protected:
    void viewDidLoad() override;
    QVariantMap folderFilter() const override { return MailRequests::sentFilter(); }
    void openMail(const std::shared_ptr<FileModel> &mail, platform::IndexPath ip) override;
};
