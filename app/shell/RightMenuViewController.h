/*
 * Declares a menu that is its own table's data source, delegate and alert delegate, so rows, taps
 * and answers all meet in one object. viewDidLoad() builds the table and the row arrays; after
 * that the menu remembers only the counted cache size and the store link, each kept for an alert.
 */
#pragma once

#include "platform/ui/AlertView.h"
#include "platform/ui/TableView.h"
#include "core/BaseViewController.h"

#include <QPointer>
#include <QStringList>

// The right drawer (200 points): the user line (the name, or "立即登录") and the rows
// log out, push switch, location, feedback and cache clearing. Redraws on "LoginINandOUT".
class RightMenuViewController : public BaseViewController,
                                public platform::TableViewDataSource,
                                public platform::TableViewDelegate,
                                public platform::AlertViewDelegate {
    Q_OBJECT
public:
    explicit RightMenuViewController(QObject *parent = nullptr);

    platform::TableView *tableView() const { return m_tableView; }
    QStringList imageNameArray() const { return m_imageNameArray; }
    QStringList titleArray() const { return m_titleArray; }
    quint64 sum() const { return m_sum; }
    QString trackViewUrl() const { return m_trackViewUrl; }

    // The feedback page's address and the store identifier of the version check.
    static QString feedbackURL();
    static QString storeAppId();

    // Redraws the whole table; before the view is loaded there is no table and it does nothing.
    void reloadName();
    void countCacheSize();
    void clearCacheFiles();
    void getAppInfoFromStore();
    // Takes the last entry of the reply's "results"; an empty list shows no alert.
    void afterGetAppInfoFromStore(const QVariant &reply);

    void viewWillAppear(bool animated) override;

    int numberOfSectionsInTableView(platform::TableView *) override { return 1; }
    int numberOfRowsInSection(platform::TableView *, int) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *, platform::IndexPath ip) override;
    int heightForRowAtIndexPath(platform::TableView *, platform::IndexPath ip) override;
    int heightForHeaderInSection(platform::TableView *, int) override { return 0; }
    void didSelectRowAtIndexPath(platform::TableView *, platform::IndexPath ip) override;

    void clickedButtonAtIndex(platform::AlertView *alertView, int buttonIndex) override;

protected:
    void viewDidLoad() override;

private:
    void present(platform::ViewController *screen);
    void showAlert(int tag, const QString &title, const QString &message, const QString &cancel,
                   const QStringList &others, bool withDelegate = true);

    // Turns null once the table is destroyed, which reloadName() tests for.
    QPointer<platform::TableView> m_tableView;
    // Index-matched with m_titleArray; entry 0 is table row 1.
    QStringList m_imageNameArray;
    QStringList m_titleArray;
    // Size from the last count; 0 before the first one and after a confirmed clearing.
    quint64 m_sum = 0;
    QString m_trackViewUrl;
};
