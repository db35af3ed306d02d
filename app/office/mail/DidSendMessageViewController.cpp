/*
 * Sets up the shared mail folder for sent mails: title, list and the standard three-button bar,
 * then the first page. Paging, choosing and deleting all run in the base class, which calls back
 * into openMail for a tapped row outside edit mode.
 */
#include "office/mail/DidSendMessageViewController.h"

#include "office/mail/MessageDetailViewController.h"

#include "platform/ui/NavigationController.h"

DidSendMessageViewController::DidSendMessageViewController(QObject *parent) : MailFolderViewController(parent) {}

void DidSendMessageViewController::viewDidLoad()
{
    MailFolderViewController::viewDidLoad();
    setTitle(QStringLiteral("发件箱"));
    // Builds the list that the reply to loadData fills, so it comes first.
    initPushedFolder(QStringLiteral("sendMessageTableView"), selectDeleteCancel());
    loadData();
}

void DidSendMessageViewController::viewWillAppear(bool animated)
{
    MailFolderViewController::viewWillAppear(animated);
    loadData();
}

void DidSendMessageViewController::loadData() { loadFirstPage(QStringLiteral("正在加载"), QString()); }

void DidSendMessageViewController::openMail(const std::shared_ptr<FileModel> &mail, platform::IndexPath)
{
    auto *detail = new MessageDetailViewController;
    detail->setFileModel(mail);
    detail->setFileType(QStringLiteral("S"));
    navigationController()->pushViewController(detail, true);
}
