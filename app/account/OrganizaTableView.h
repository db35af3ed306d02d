#pragma once

#include "model/BaseModel.h"

#include "platform/ui/TableView.h"

#include <QList>
#include <memory>

class OrganizaTableView;

class OrganizaTableViewDelegate {
public:
    virtual ~OrganizaTableViewDelegate() = default;
    virtual void changeOrganizaTitle(unsigned row, OrganizaTableView *tableView) = 0;
};

// The drop-down list of organisations or regions: its own data source and delegate, rows
// of 30 points with the row's name centred (an organisation's orgName, otherwise a
// region's locationName), no separator lines, a light grey border. The owner sets dalist
// and reloads.
class OrganizaTableView : public platform::TableView,
                          public platform::TableViewDataSource,
                          public platform::TableViewDelegate {
    Q_OBJECT
public:
    using Rows = QList<std::shared_ptr<BaseModel>>;

    explicit OrganizaTableView(QWidget *parent = nullptr, Style style = Style::Plain);

    Rows dalist() const { return m_dalist; }
    void setDalist(const Rows &rows) { m_dalist = rows; }
    template <class T>
    void setDalist(const QList<std::shared_ptr<T>> &rows)
    {
        Rows out;
        for (const auto &r : rows)
            out.append(r);
        m_dalist = out;
    }
    OrganizaTableViewDelegate *organizaDelegate() const { return m_organizaDelegate; }
    void setOrganizaDelegate(OrganizaTableViewDelegate *d) { m_organizaDelegate = d; }

    // The text a row shows.
    static QString titleOf(const BaseModel *row);

    int numberOfSectionsInTableView(platform::TableView *) override { return 1; }
    int numberOfRowsInSection(platform::TableView *, int) override { return int(m_dalist.size()); }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *, platform::IndexPath ip) override;
    int heightForRowAtIndexPath(platform::TableView *, platform::IndexPath) override { return 30; }
    void didSelectRowAtIndexPath(platform::TableView *, platform::IndexPath ip) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void initViews();
    QWidget *m_border = nullptr;
    Rows m_dalist;
    OrganizaTableViewDelegate *m_organizaDelegate = nullptr;
};
