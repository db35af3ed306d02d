/*
 * Declares the screen on which a position is narrowed level by level. The button, list and label
 * of a level are meant to sit at the same index of three parallel arrays, and the Level
 * enumerators supply that index. The three place levels work with CityModel objects and the
 * school, class and role levels with OrganizaModel objects, with one chosen model and one array of
 * models for each level. Picked rows come back through the OrganizaTableViewDelegate interface
 * that the class implements.
 */
#pragma once

#include "platform/ui/ScrollView.h"
#include "account/CityModel.h"
#include "account/OrganizaModel.h"
#include "account/OrganizaTableView.h"
#include "core/BaseViewController.h"

#include <QLabel>
#include <QPushButton>
#include <QList>
#include <QPointer>
#include <memory>


// "设置位置": where a user stands for the answer activities (province, city, district,
// school, class and role), chosen in six cascading drop-down lists and sent to the
// news-and-user server in one update. Nothing is kept on the device.
class ProCityAndDisViewController : public BaseViewController, public OrganizaTableViewDelegate {
    Q_OBJECT
public:
    explicit ProCityAndDisViewController(QObject *parent = nullptr);

    static constexpr int kRoleListTag = 105;
    static QString regionPath() { return QStringLiteral("/city/list.action"); }
    static QString schoolPath() { return QStringLiteral("/organizationManager/getSchoolList.action"); }
    static QString classPath() { return QStringLiteral("/organizationManager/getClassList.action"); }
    static QString updatePath() { return QStringLiteral("/retailusermanager/updateUserExamRoleToInterface.action"); }
    // The school list's parameters for the chosen places (the city's code in the
    // district's place when no district is chosen; none without a city).
    static QVariantMap schoolParams(const CityModel *pro, const CityModel *city, const CityModel *dis);

    // The literal indices in these accessors follow the order of Level: proButton() reads index 0
    // as Province does, idenButton() index 5 as Role does. Moving or inserting a level means
    // renumbering them here and in the list accessors below.
    QPushButton *proButton() const { return m_buttons[0]; }
    QPushButton *cityButton() const { return m_buttons[1]; }
    QPushButton *disButton() const { return m_buttons[2]; }
    QPushButton *schoolButton() const { return m_buttons[3]; }
    QPushButton *classButton() const { return m_buttons[4]; }
    QPushButton *idenButton() const { return m_buttons[5]; }
    OrganizaTableView *proTV() const { return m_lists[0]; }
    OrganizaTableView *cityTV() const { return m_lists[1]; }
    OrganizaTableView *disTV() const { return m_lists[2]; }
    OrganizaTableView *schoolTV() const { return m_lists[3]; }
    OrganizaTableView *classTV() const { return m_lists[4]; }
    OrganizaTableView *idenTableView() const { return m_lists[5]; }
    QPushButton *confirmButton() const { return m_confirmButton; }
    platform::ScrollView *sv() const { return m_sv; }

    // Each model is handed out as a shared pointer by value, so a caller keeps its object alive
    // even if another choice replaces it here. The pointers start out null, so test them before
    // use.
    std::shared_ptr<CityModel> proModel() const { return m_proModel; }
    std::shared_ptr<CityModel> cityModel() const { return m_cityModel; }
    std::shared_ptr<CityModel> disModel() const { return m_disModel; }
    std::shared_ptr<OrganizaModel> schoolModel() const { return m_schoolModel; }
    std::shared_ptr<OrganizaModel> classModel() const { return m_classModel; }
    std::shared_ptr<OrganizaModel> roleModel() const { return m_roleModel; }

    Q_INVOKABLE void selectProvince();
    Q_INVOKABLE void selectCity();
    Q_INVOKABLE void selectDistrict();
    Q_INVOKABLE void selectSchool();
    Q_INVOKABLE void selectClass();
    Q_INVOKABLE void selectRole();
    void parseCity(const QVariantList &reply);
    void parseSchool(const QVariantList &reply);
    void parseClass(const QVariantList &reply);
    // The list is passed along with the row because a row number alone does not say which level it
    // belongs to.
    void changeOrganizaTitle(unsigned row, OrganizaTableView *tableView) override;
    void hideAll();
    Q_INVOKABLE void clickConfirm();
    void viewDidLayoutSubviews();

protected:
    void viewDidLoad() override;

private:
    // The values run from 0 to 5 and have to match the array size of 6 below; a further level
    // needs larger arrays as well.
    enum Level { Province, City, District, School, Class, Role };
    void buildForm();
    void fetch(Level level, const QString &path, const QVariantMap &params);
    void showList(Level level);
    void clearBelow(Level level);

    QPointer<platform::ScrollView> m_sv;
    // These start as null pointers and, unlike the QPointer members around them, do not turn null
    // when a widget is destroyed.
    QPushButton *m_buttons[6] = {};
    OrganizaTableView *m_lists[6] = {};
    QLabel *m_labels[6] = {};
    QPointer<QPushButton> m_confirmButton;

    std::shared_ptr<CityModel> m_proModel, m_cityModel, m_disModel;
    std::shared_ptr<OrganizaModel> m_schoolModel, m_classModel, m_roleModel;
    QList<std::shared_ptr<CityModel>> m_proArray, m_cityArray, m_disArray;
    QList<std::shared_ptr<OrganizaModel>> m_schoolArray, m_classArray, m_roleArray;
};
