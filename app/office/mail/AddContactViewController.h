#pragma once

#include "office/mail/AddContactViewControllerDelegate.h"
#include "office/mail/GroupModel.h"
#include "office/mail/OrganizationCellDelegate.h"
#include "office/mail/PushedMailScreen.h"
#include "core/BaseMJTableView.h"

#include <QPointer>
#include <QVariantMap>

using GroupModelList = QList<std::shared_ptr<GroupModel>>;

// "添加联系人": the organisation tree as sections (the top nodes) that open to their
// members, loaded from the office server the first time a section opens. Sections and
// members are marked; a marked section stands for all its members. The confirm button
// hands the chosen nodes to the delegate (when any) and pops the screen; every opening
// starts from a fresh tree with nothing marked.
//
// The open-or-closed list has one entry per top node. Header touches change the state at
// once and reload the table on the next turn of the event loop, so the touched header is
// not deleted under its own handler. Without a stored login the screen presents the login
// screen and sends nothing.
class AddContactViewController : public PushedMailScreen,
                                 public platform::TableViewDataSource,
                                 public platform::TableViewDelegate,
                                 public OrganizationCellDelegate {
    Q_OBJECT
public:
    static constexpr int kHeaderTagBase = 100;
    explicit AddContactViewController(QObject *parent = nullptr);

    AddContactViewControllerDelegate *addcontactDelegate() const { return m_delegate; }
    void setAddcontactDelegate(AddContactViewControllerDelegate *d) { m_delegate = d; }

    BaseMJTableView *contactTableView() const { return m_contactTableView; }
    GroupModelList allcontacts() const { return m_allcontacts; }
    GroupModelList headerModelArr() const { return m_headerModelArr; }
    QList<GroupModelList> cellModelArr() const { return m_cellModelArr; }
    QList<bool> isShowList() const { return m_isShowList; }
    QList<QVariantMap> isSelectHeader() const { return m_isSelectHeader; }
    QList<QList<QVariantMap>> isSelectCell() const { return m_isSelectCell; }
    GroupModelList selectheaderArr() const { return m_selectheaderArr; }
    GroupModelList selectcellArr() const { return m_selectcellArr; }

    // The mark of a section and of a member row: "YES", "NO", or empty when none exists.
    QString headerMark(int section) const;
    QString cellMark(int section, int row) const;

    void loadOrganization();
    void loadCellView(int section);
    void clickSpared(OrganizationCell *header) override;
    void clickSelected(OrganizationCell *header) override;
    void addcontacts();

    int numberOfSectionsInTableView(platform::TableView *) override { return int(m_headerModelArr.size()); }
    int numberOfRowsInSection(platform::TableView *table, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;
    int heightForRowAtIndexPath(platform::TableView *, platform::IndexPath) override;
    int heightForHeaderInSection(platform::TableView *, int) override;
    QWidget *viewForHeaderInSection(platform::TableView *table, int section) override;
    void didSelectRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;

    void viewDidDisappear(bool animated) override;

protected:
    void viewDidLoad() override;

private:
    void initViews();
    void afterloadOrganiza(const QVariant &reply);
    void afterloadCellView(const QVariant &reply, int section);
    void reloadSoon();
    static QString cellKey(int section, int row);

    AddContactViewControllerDelegate *m_delegate = nullptr;
    QPointer<BaseMJTableView> m_contactTableView;
    GroupModelList m_allcontacts;
    GroupModelList m_headerModelArr;
    QList<GroupModelList> m_cellModelArr;
    QList<bool> m_isShowList;
    QList<QVariantMap> m_isSelectHeader;
    QList<QList<QVariantMap>> m_isSelectCell;
    GroupModelList m_selectheaderArr;
    GroupModelList m_selectcellArr;
    bool m_reloadPending = false;
};
