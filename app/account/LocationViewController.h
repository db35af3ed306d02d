#pragma once

#include "account/LocationStore.h"
#include "account/OrganizaTableView.h"
#include "core/BaseViewController.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

// The manual location: three drop-down region lists (province, city, district) under three
// choice buttons. Confirming stores the manual tags ("manualTags") and the chosen names
// ("cityNow"), rebuilds the application's tag list, asks the push service for the device's
// tags so that the shell replaces them, and at the first confirmation reports the
// installation ("firstInstall"). Presented in its own navigation stack, titled by its caller
// "设置定位"; it dismisses itself.
class LocationViewController : public BaseViewController, public OrganizaTableViewDelegate {
    Q_OBJECT
public:
    explicit LocationViewController(QObject *parent = nullptr);
    ~LocationViewController() override;

    void _initBackButton() override;
    Q_INVOKABLE void backAction() override;
    void initViews();
    void initButtonText();
    void GetData(const QVariantMap &params);
    void loadData(const CityModelList &rows);
    Q_INVOKABLE void setProvince();
    Q_INVOKABLE void setCityAction();
    Q_INVOKABLE void setSectionAction();
    void hideAll();
    void changeOrganizaTitle(unsigned row, OrganizaTableView *tableView) override;
    Q_INVOKABLE void location();
    void showCaution(const QString &text, int width, bool dismiss);

    QPushButton *provinceButton() const { return m_provinceButton; }
    QPushButton *cityButton() const { return m_cityButton; }
    QPushButton *sectionButton() const { return m_sectionButton; }
    OrganizaTableView *ProvinceTableView() const { return m_provinceTable; }
    OrganizaTableView *CityTableView() const { return m_cityTable; }
    OrganizaTableView *SectionTableView() const { return m_sectionTable; }
    CityModelList provinceAry() const { return m_provinceAry; }
    CityModelList cityAry() const { return m_cityAry; }
    CityModelList sectionAry() const { return m_sectionAry; }
    QLabel *label() const { return m_label; }
    QPushButton *confirmButton() const { return m_confirmButton; }

    // Whether a widget takes touches (a view that ignores them lets them through).
    static bool takesTouches(const QWidget *widget);
    static void setTakesTouches(QWidget *widget, bool on);

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void touchesBegan(QWidget *target);
    QPushButton *makeChoiceButton(const QString &caption, int y, const char *name);
    OrganizaTableView *makeList(QPushButton *under, int tag, const char *name);

    QPointer<QPushButton> m_provinceButton;
    QPointer<QPushButton> m_cityButton;
    QPointer<QPushButton> m_sectionButton;
    QPointer<QPushButton> m_confirmButton;
    QPointer<OrganizaTableView> m_provinceTable;
    QPointer<OrganizaTableView> m_cityTable;
    QPointer<OrganizaTableView> m_sectionTable;
    CityModelList m_provinceAry;
    CityModelList m_cityAry;
    CityModelList m_sectionAry;
    QPointer<QLabel> m_label;
};
