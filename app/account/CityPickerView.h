#pragma once

#include "platform/ui/PickerView.h"

#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

class CityPickerView;

class CityPickerViewDelegate {
public:
    virtual ~CityPickerViewDelegate() = default;
    virtual void cancelCityPickerView(CityPickerView *picker) = 0;
    virtual void ensureCityPickerView(CityPickerView *picker) = 0;
    virtual void cityPickerDidSelectProvince(const QString &province, const QString &city, const QString &district) = 0;
};

// The province, city and district panel over the bundled place list (area.plist): a
// toolbar ("取消", "城市选择", "确定") above three wheels, 200 points tall and as wide as the
// screen. Its owner adds it below the visible area and slides it in and out; every wheel
// change is reported to the delegate at once.
class CityPickerView : public QWidget, public platform::PickerViewDataSource, public platform::PickerViewDelegate {
    Q_OBJECT
public:
    explicit CityPickerView(const QRect &frame, QWidget *parent = nullptr);

    platform::PickerView *cityPickerView() const { return m_cityPickerView; }
    QStringList provinceArray() const { return m_provinceArray; }
    QVariantMap provinceDic() const { return m_provinceDic; }
    QStringList currentCityArray() const { return m_currentCityArray; }
    QStringList currentDistrictArray() const { return m_currentDistrictArray; }
    CityPickerViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(CityPickerViewDelegate *d) { m_delegate = d; }

    // Turns the wheels to the place, as far as the list knows it (an unknown city or
    // district leaves the first one); an unknown province leaves the wheels alone.
    void selectPlace(const QString &province, const QString &city, const QString &district);
    void showCityPickerView();
    void hideCityPickerView();
    Q_INVOKABLE void clickedCancelBtn();
    Q_INVOKABLE void clickedFinishBtn();

    // The bundle's place list: provinces in order, each {name: [ {city: [districts]} ]};
    // empty when the file is missing or unreadable. `path` replaces the bundle's file.
    static QVariantList loadAreaList(const QString &path = QString());
    // Replaces the place list (tests); an empty path restores the bundle's.
    static void setAreaListPath(const QString &path);

    int numberOfComponentsInPickerView(platform::PickerView *) override { return 3; }
    int numberOfRowsInComponent(platform::PickerView *picker, int component) override;
    QString titleForRow(platform::PickerView *picker, int row, int component) override;
    void didSelectRow(platform::PickerView *picker, int row, int component) override;

private:
    void initSubViews();
    void addToolBar();
    QVariantList citiesOfSelectedProvince() const;
    QStringList districtsOf(int provinceRow, int cityRow) const;
    void slideTo(int top);

    QPointer<platform::PickerView> m_cityPickerView;
    QStringList m_provinceArray;
    QVariantMap m_provinceDic;
    QStringList m_currentCityArray;
    QStringList m_currentDistrictArray;
    CityPickerViewDelegate *m_delegate = nullptr;
};
