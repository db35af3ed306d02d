#pragma once

#include "core/BaseViewController.h"
#include "platform/ui/TableView.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

// "个人信息": the profile the news-and-user server keeps for the logged-in account, in
// eight rows of four groups. The right bar button opens the profile editor; the "修改密码"
// row opens the password change. Presented modally in its own navigation stack.
class PersonalCenterViewController : public BaseViewController,
                                     public platform::TableViewDataSource,
                                     public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit PersonalCenterViewController(QObject *parent = nullptr);

    static QString profilePath() { return QStringLiteral("/retailUserManager/viewUserInfoToInterface.action"); }
    // The badge of the user-name row: "V0 无等级" below level 1, else "V<level> <level name>".
    static QString badgeText(qint64 vipLevel, const QString &levelName);

    platform::TableView *tableView() const { return m_tableView; }
    QVariantMap userInfoDic() const { return m_userInfoDic; }
    QString userCode() const { return m_userCode; }
    qint64 vipLevel() const { return m_vipLevel; }
    QString levelName() const { return m_levelName; }
    // The row contents, in the shape of the row titles; empty until the first reply.
    QList<QStringList> contentsArr() const { return m_contentsArr; }

    void setupLeftBarbutton();
    void setupRightBarbutton();
    Q_INVOKABLE void backAction() override;
    Q_INVOKABLE void editAction();
    void initTableView();
    void loadUserInfo();
    void afterLoad(const QVariantMap &reply);

    int numberOfSectionsInTableView(platform::TableView *) override;
    int numberOfRowsInSection(platform::TableView *, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *, platform::IndexPath ip) override;
    int heightForRowAtIndexPath(platform::TableView *, platform::IndexPath) override { return 50; }
    int heightForHeaderInSection(platform::TableView *, int) override { return 30; }
    void didSelectRowAtIndexPath(platform::TableView *, platform::IndexPath ip) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    QList<QStringList> m_list;
    QList<QStringList> m_imageArray;
    QList<QStringList> m_contentsArr;
    QString m_userCode;
    qint64 m_vipLevel = 0;
    QString m_levelName;
    QPointer<platform::TableView> m_tableView;
    QVariantMap m_userInfoDic;
    bool m_appeared = false;
};
