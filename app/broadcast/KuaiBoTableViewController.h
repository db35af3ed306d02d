#pragma once

#include "broadcast/KuaiBoStore.h"

#include "platform/ui/RefreshControl.h"
#include "platform/ui/TableViewController.h"

#include <QPointer>
#include <optional>


// The quick-broadcast history, "快播消息": every archived message, newest first, read ones
// greyed. Pulling down fetches new messages; opening one marks it read in the archive and
// shows its page or, for a message without one, its text in the greeting view. The list is
// the archive as it is whenever the screen is about to show and after every fetch
// ("kuaibonoti"), read from the store's kept list.
class KuaiBoTableViewController : public platform::TableViewController {
    Q_OBJECT
public:
    explicit KuaiBoTableViewController(QObject *parent = nullptr);
    ~KuaiBoTableViewController() override;

    static QString emptyText() { return QStringLiteral("当前没有消息通知,点击重新加载"); }

    // The list shown, oldest first; nothing when no archive exists.
    const std::optional<KuaiBoMessageList> &arry() const { return m_arry; }
    platform::RefreshControl *head() const { return m_head; }

    void initNavButton();
    void UILoad();
    void loadData(bool fromHeader);
    Q_INVOKABLE void leftDrawerButtonPress();
    Q_INVOKABLE void rightDrawerButtonPress();
    // Marks the message read in the archive as it is now (messages archived meanwhile are
    // kept) and shows the archive.
    void markRead(const std::shared_ptr<KuaiBoMessageModel> &item);

    int numberOfRowsInSection(platform::TableView *, int) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;
    int heightForRowAtIndexPath(platform::TableView *, platform::IndexPath) override { return 64; }
    void didSelectRowAtIndexPath(platform::TableView *, platform::IndexPath ip) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void showArchive();
    std::shared_ptr<KuaiBoMessageModel> itemAtRow(int row) const;

    std::optional<KuaiBoMessageList> m_arry;
    QPointer<platform::RefreshControl> m_head;
};
