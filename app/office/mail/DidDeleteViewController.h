#pragma once

#include "office/mail/MailFolderViewController.h"

#include "platform/ui/AlertView.h"

// The trash "垃圾箱", pushed from the inbox's menu: the mails the user moved to the trash
// ("isdeleted" "1"), loaded as the sent folder loads. Edit mode through the right button
// "编辑" with select all, delete for good (after the confirmation "确定"), restore (at once,
// under "正在还原") and cancel; a success leaves edit mode and loads the first page again.
// A mail opens in the detail without a folder type; the detail sees it lies in the trash.
class DidDeleteViewController : public MailFolderViewController, public platform::AlertViewDelegate {
    Q_OBJECT
public:
    static constexpr int kDeleteTag = 100;
    static constexpr int kRestoreTag = 101;
    static constexpr int kCancelTag = 102;
    static constexpr int kConfirmAlertTag = 101;

    explicit DidDeleteViewController(QObject *parent = nullptr);

    BaseMJTableView *deleteTableView() const { return listView(); }
    void loadData();
    void loadNewData() { loadNewPage(); }
    void loadMoreData() { loadNextPage(); }
    // Asks for the confirmation of the deletion for good.
    void deleteChosen() override;
    void returnBack();
    void clickedButtonAtIndex(platform::AlertView *alert, int buttonIndex) override;
    void viewWillAppear(bool animated) override;

protected:
    void viewDidLoad() override;
    QVariantMap folderFilter() const override { return MailRequests::trashFilter(); }
    void openMail(const std::shared_ptr<FileModel> &mail, platform::IndexPath ip) override;
};
