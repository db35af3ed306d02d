#pragma once

#include "core/BaseViewController.h"
#include "learning/SubjectTableView.h"

#include <QPointer>
#include <QVariant>

// The answer activities ("答题活动"), a centre screen of the drawer: the current activities
// from the news-and-user server, loaded once when the screen loads, and a last row that
// leads to the past ones. An empty list replaces the screen with its empty state for good.
class ActivityViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit ActivityViewController(QObject *parent = nullptr);

    static QString listPath() { return QStringLiteral("/examEventsSubjectManager/getExamEventsSubjectToInterface.action"); }

    SubjectTableView *tableView() const { return m_tableView; }
    // The empty state, once shown.
    QWidget *emptyView() const { return m_emptyView; }

    void setupMenuButton();
    void loadActivityData();
    void afterLoadActivityData(const QVariant &reply);
    void noActiveBG();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    QPointer<SubjectTableView> m_tableView;
    QPointer<QWidget> m_emptyView;
};
