/*
 * Declares a role list that serves its own rows and leaves the reaction to a tap to a separate
 * delegate. The owner supplies the models and the delegate; the table then asks for counts,
 * heights and cells through the overrides.
 */
#pragma once

#include "account/RoleModel.h"
#include "platform/ui/TableView.h"

#include <QList>
#include <memory>

class RoleTableView;

class RoleTableViewDelegate {
public:
    virtual ~RoleTableViewDelegate() = default;
    // The row is an index into the list held at the time of the tap, so the receiver must look it
    // up in the same list.
    virtual void changeRoleTitle(unsigned row) = 0;
};

// The drop-down list of roles under the role button: its own data source and delegate,
// rows of 30 points showing each role's name, centred, no separator lines.
class RoleTableView : public platform::TableView,
                      public platform::TableViewDataSource,
                      public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit RoleTableView(QWidget *parent = nullptr, Style style = Style::Plain);

    QList<std::shared_ptr<RoleModel>> dalist() const { return m_dalist; }
    // This only swaps the stored models and does not reload the table, so reloading is left to the
    // caller.
    void setDalist(const QList<std::shared_ptr<RoleModel>> &list) { m_dalist = list; }
    RoleTableViewDelegate *roleDelegate() const { return m_roleDelegate; }
    void setRoleDelegate(RoleTableViewDelegate *d) { m_roleDelegate = d; }

    int numberOfSectionsInTableView(platform::TableView *) override { return 1; }
    int numberOfRowsInSection(platform::TableView *, int) override { return int(m_dalist.size()); }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *, platform::IndexPath ip) override;
    int heightForRowAtIndexPath(platform::TableView *, platform::IndexPath) override { return 30; }
    void didSelectRowAtIndexPath(platform::TableView *, platform::IndexPath ip) override;

private:
    QList<std::shared_ptr<RoleModel>> m_dalist;
    // Not owned: the delegate has to outlive this view or be reset to null first.
    RoleTableViewDelegate *m_roleDelegate = nullptr;
};
