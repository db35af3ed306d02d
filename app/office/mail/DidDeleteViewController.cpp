/*
 * Runs the trash on top of the shared mail folder, with its own filter, edit bar and meaning of
 * delete. Deleting takes two steps: deleteChosen asks, and clickedButtonAtIndex sends "isdeleted"
 * "2" once the user confirms, while returnBack sends "0" directly. Both go through sendChange,
 * which gathers the chosen mails and handles the reply.
 */
#include "office/mail/DidDeleteViewController.h"

#include "office/mail/MessageDetailViewController.h"

#include "platform/ui/NavigationController.h"

DidDeleteViewController::DidDeleteViewController(QObject *parent) : MailFolderViewController(parent) {}

void DidDeleteViewController::viewDidLoad()
{
    MailFolderViewController::viewDidLoad();
    setTitle(QStringLiteral("垃圾箱"));
    // The sent folder's bar with restore before cancel.
    QList<EditButton> buttons = selectDeleteCancel();
    buttons.insert(2, {QStringLiteral("restoreButton"), QStringLiteral("reduction_normal.png"), QStringLiteral("reduction_hilight.png"),
                       [this](QPushButton *) { returnBack(); }});
    // The list must exist before loading, because showFirstPage writes into it without a check.
    initPushedFolder(QStringLiteral("deleteTableView"), buttons);
    loadData();
}

void DidDeleteViewController::viewWillAppear(bool animated)
{
    MailFolderViewController::viewWillAppear(animated);
    loadData();
}

void DidDeleteViewController::loadData() { loadFirstPage(QStringLiteral("正在加载"), QString()); }

void DidDeleteViewController::deleteChosen()
{
    // Checked here so that no confirmation appears for an empty choice; sendChange checks again,
    // since a reload may have dropped choices while the alert was open.
    if (!hasChoices()) {
        showTextMessage(QStringLiteral("请选择要删除的文件"));
        return;
    }
    auto *alert = new platform::AlertView(QStringLiteral("提示"), QStringLiteral("彻底删除后不可恢复,确定彻底删除么？"), this,
                                          QStringLiteral("取消"), {QStringLiteral("确定")});
    alert->setTag(kConfirmAlertTag);
    alert->show();
}

void DidDeleteViewController::clickedButtonAtIndex(platform::AlertView *alert, int buttonIndex)
{
    // Button 1 is the confirming one; any other index or alert changes nothing.
    if (alert->tag() != kConfirmAlertTag || buttonIndex != 1)
        return;
    sendChange({QStringLiteral("isdeleted"), QStringLiteral("2"), QStringLiteral("请选择要删除的文件"), QStringLiteral("正在删除"),
                QStringLiteral("删除成功"), QStringLiteral("删除失败")});
}

void DidDeleteViewController::returnBack()
{
    sendChange({QStringLiteral("isdeleted"), QStringLiteral("0"), QStringLiteral("请选择要还原的文件"), QStringLiteral("正在还原"),
                QStringLiteral("还原成功"), QStringLiteral("还原失败")});
}

void DidDeleteViewController::openMail(const std::shared_ptr<FileModel> &mail, platform::IndexPath)
{
    auto *detail = new MessageDetailViewController;
    detail->setFileModel(mail);
    navigationController()->pushViewController(detail, true);
}
