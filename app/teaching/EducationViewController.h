#pragma once

#include "core/BaseViewController.h"
#include "model/ColumnModel.h"
#include "model/ContentModel.h"
#include "model/ModuleModel.h"
#include "teaching/ChildTableViewDelegate.h"

#include "platform/ui/AlertView.h"

#include <QList>
#include <QPointer>
#include <memory>
#include "teaching/ChildTableView.h"
#include "teaching/SleepTimer.h"


// The audio items of a column of an audio module, page by page (pull down for the first
// page again, pull up for the next until a page comes back shorter than 30). A tapped item goes to the shared player: a free one
// with audio at once, a priced one after the login and the education server's per-item
// check, charging the item's points when it is not bought yet and offering the recharge
// when the points are short. The clock button opens the sleep timer, which pauses the
// shared player after 10, 30 or 60 minutes, also once the list has been left. The bottom
// bar opens the column's collected, downloaded and recorded items.
class EducationViewController : public BaseViewController,
                                public ChildTableViewDelegate,
                                public platform::AlertViewDelegate {
    Q_OBJECT
public:
    using Items = QList<std::shared_ptr<ContentModel>>;

    explicit EducationViewController(QObject *parent = nullptr);
    ~EducationViewController() override;

    QVariant columnsCode() const { return m_columnsCode; }
    void setColumnsCode(const QVariant &code) { m_columnsCode = code; }
    std::shared_ptr<ColumnModel> columnModel() const { return m_columnModel; }
    void setColumnModel(const std::shared_ptr<ColumnModel> &column) { m_columnModel = column; }
    std::shared_ptr<ModuleModel> moduleModel() const { return m_moduleModel; }
    void setModuleModel(const std::shared_ptr<ModuleModel> &module) { m_moduleModel = module; }

    // The items loaded so far: the table's own list.
    Items dataList() const;
    // The table's own list, which the player is given and which pull-ups append to.
    SharedContentList sharedDataList() const;
    ChildTableView *childTableView() const { return m_childTableView; }
    int page() const { return m_page; }
    SleepTimer *sleepTimer() const { return m_sleepTimer; }

    void _loadData();
    void loadMoreData();
    // The sleep-timer menu at the clock button.
    void dingshi();
    void setTime(const QString &title);
    void buttonAction(int tag);

    void playWithContentModel(const std::shared_ptr<ContentModel> &model) override;
    void clickedButtonAtIndex(platform::AlertView *alert, int buttonIndex) override;

    static QStringList sleepTimerEntries();

protected:
    void viewDidLoad() override;

private:
    void requestPage(int page, platform::RefreshControl *indicator, void (EducationViewController::*after)(const QVariant &));
    void _afterLoadData(const QVariant &reply);
    void _afterLoadMoreData(const QVariant &reply);
    Items itemsOf(const QVariant &reply) const;
    void checkItem(const std::shared_ptr<ContentModel> &item);
    void pushPlayer();
    void _initBottomView();

    QVariant m_columnsCode;
    std::shared_ptr<ColumnModel> m_columnModel;
    std::shared_ptr<ModuleModel> m_moduleModel;
    QPointer<ChildTableView> m_childTableView;
    int m_page = 1;
    QPointer<SleepTimer> m_sleepTimer;
};
