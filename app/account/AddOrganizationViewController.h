#pragma once

#include "account/OrganizaModel.h"
#include "account/OrganizaTableView.h"
#include "account/RoleModel.h"
#include "account/RoleTableView.h"
#include "core/BaseViewController.h"

#include <QList>
#include <QPointer>
#include <QPushButton>
#include <memory>

// Applying to join an organisation with a role: the organisation tree is drilled down in
// a drop-down list under the organisation button, the role chosen from a list under the
// role button, and the application sent with the title bar's apply button.
class AddOrganizationViewController : public BaseViewController,
                                      public OrganizaTableViewDelegate,
                                      public RoleTableViewDelegate {
    Q_OBJECT
public:
    explicit AddOrganizationViewController(QObject *parent = nullptr);

    QPushButton *organizaBtn() const { return m_organizaBtn; }
    QPushButton *roleBtn() const { return m_roleBtn; }
    QPushButton *rightButton() const { return m_rightButton; }
    OrganizaTableView *organizaView() const { return m_organizaView; }
    RoleTableView *roleView() const { return m_roleView; }
    QList<std::shared_ptr<OrganizaModel>> organArray() const { return m_organArray; }
    QList<std::shared_ptr<RoleModel>> roleArray() const { return m_roleArray; }
    QString str() const { return m_str; }
    QString orgCode() const { return m_orgCode; }
    QString roleCode() const { return m_roleCode; }

    Q_INVOKABLE void addOrganiza();
    Q_INVOKABLE void addRole();
    void loadOrganizationWithOrgCode(const QString &code);
    void afterLoadOrganiza(const QVariant &reply, const QString &code);
    void loadRoleWithOrgCode(const QString &code);
    void afterLoadRole(const QVariant &reply, const QString &code);
    void changeOrganizaTitle(unsigned row, OrganizaTableView *tableView) override;
    void changeRoleTitle(unsigned row) override;
    Q_INVOKABLE void applyOrganiza();
    void touchesBegan();
    Q_INVOKABLE void backAction() override;

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setNavButton();
    void _initViews();
    void buildButtons();
    // The chosen organisation changed: the roles held belong to the old one.
    void forgetRoles();

    QPointer<QPushButton> m_organizaBtn;
    QPointer<QPushButton> m_roleBtn;
    QPointer<QPushButton> m_rightButton;
    QPointer<OrganizaTableView> m_organizaView;
    QPointer<RoleTableView> m_roleView;
    QList<std::shared_ptr<OrganizaModel>> m_organArray;
    QList<std::shared_ptr<RoleModel>> m_roleArray;
    QString m_str;
    QString m_orgCode;
    QString m_roleCode;
    QString m_requestedOrgCode; // the level whose reply is awaited: older replies are stale
    QString m_requestedRoleOrg;
};
