/*
 * Reads provinces, cities and districts from a property-list file and drives a three-wheel picker
 * over them. Construction parses the file into an ordered list of province names and a map from
 * name to cities. The wheel callbacks then derive the city and district lists from the selected
 * rows. These two current lists are refilled as a side effect of numberOfRowsInComponent, which is
 * why selectPlace, clickedFinishBtn and didSelectRow call it before reading them. The choice goes
 * to the delegate on a wheel change and again when the panel is confirmed.
 */
#include "account/CityPickerView.h"

#include "platform/app/Application.h"
#include "platform/app/SharedInstance.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Fonts.h"

#include <QFile>
#include <QMutex>
#include <QPushButton>
#include <QXmlStreamReader>

namespace {

QMutex g_pathMutex;
// The area file a test put in place of the bundle's; read and written under g_pathMutex.
struct AreaFile {
    QString path;
};
// Returns a reference into the shared instance, so g_pathMutex must stay locked for as long as the
// reference is used.
QString &areaPath()
{
    static platform::SharedInstance<AreaFile> instance;
    return instance.get().path;
}

// Declared ahead because values nest: readValue calls readArray and readDict, and both call it
// back.
QVariant readValue(QXmlStreamReader &xml);

QVariantList readArray(QXmlStreamReader &xml)
{
    QVariantList list;
    // The loop stops at the array's own end tag, or on a parse error. It depends on readValue
    // consuming the whole child element, end tag included.
    while (xml.readNextStartElement())
        list.append(readValue(xml));
    return list;
}

// A dictionary as an ordered list of (key, value) pairs, kept as a list of one-key maps.
QVariantMap readDict(QXmlStreamReader &xml)
{
    // Keys and values alternate as siblings, so a key is remembered until the next element
    // supplies its value. The map sorts by key and a repeated key replaces the earlier value; file
    // order survives only in the arrays around the dictionaries.
    QVariantMap map;
    QString key;
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("key"))
            key = xml.readElementText();
        else
            map.insert(key, readValue(xml));
    }
    return map;
}

QVariant readValue(QXmlStreamReader &xml)
{
    if (xml.name() == QLatin1String("array"))
        return readArray(xml);
    if (xml.name() == QLatin1String("dict"))
        return readDict(xml);
    // Any other element becomes plain text, so <integer>5</integer> is read as "5". Including
    // child elements keeps unexpected nested tags from raising a parse error.
    return xml.readElementText(QXmlStreamReader::IncludeChildElements);
}

int cityScreenWidth() { return platform::Application::sharedApplication().screenSize().width(); }

// The single key of a one-key entry, and its value.
QString entryName(const QVariant &entry)
{
    // firstKey must not be called on an empty map, and toMap gives an empty one for a value that
    // is not a map.
    const QVariantMap m = entry.toMap();
    return m.isEmpty() ? QString() : m.firstKey();
}
QVariant entryValue(const QVariant &entry)
{
    const QVariantMap m = entry.toMap();
    return m.isEmpty() ? QVariant() : m.first();
}

} // namespace

QVariantList CityPickerView::loadAreaList(const QString &path)
{
    QString file = path;
    if (file.isEmpty()) {
        // The lock covers only the choice of path; the file is read after it is released. A path
        // passed by the caller bypasses the replacement set by setAreaListPath.
        QMutexLocker lock(&g_pathMutex);
        file = areaPath().isEmpty() ? QStringLiteral(":/area.plist") : areaPath();
    }
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&f);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("plist") || !xml.readNextStartElement()
        || xml.name() != QLatin1String("array"))
        return {};
    QVariantList list = readArray(xml);
    // A file that breaks off midway has already filled part of the list. It is dropped as a whole,
    // so the wheels do not show half the places.
    if (xml.hasError())
        return {};
    // Keep only entries of the expected shape, so a damaged file cannot crash the wheels.
    QVariantList provinces;
    for (const QVariant &p : list) {
        if (p.typeId() == QMetaType::QVariantMap && p.toMap().size() == 1
            && entryValue(p).typeId() == QMetaType::QVariantList)
            provinces.append(p);
    }
    return provinces;
}

void CityPickerView::setAreaListPath(const QString &path)
{
    // Takes effect for pickers built afterwards, since a picker loads its list once, during
    // construction.
    QMutexLocker lock(&g_pathMutex);
    areaPath() = path;
}

CityPickerView::CityPickerView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("cityPicker"));
    setGeometry(frame);
    initSubViews();
    // Only the position of the given frame survives: the size is replaced here, so a caller may
    // pass a zero-sized rectangle.
    resize(cityScreenWidth(), 200);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("CityPickerView{background:white;}"));
}

void CityPickerView::initSubViews()
{
    // The names are kept apart from the map because the map sorts its keys, while the index in the
    // name list is the row on the first wheel.
    m_provinceArray.clear();
    m_provinceDic.clear();
    for (const QVariant &entry : loadAreaList()) {
        const QString name = entryName(entry);
        m_provinceArray.append(name);
        m_provinceDic.insert(name, entryValue(entry));
    }
    addToolBar();
    m_cityPickerView = new platform::PickerView(this);
    m_cityPickerView->setObjectName(QStringLiteral("cityPickerView"));
    m_cityPickerView->setGeometry(0, 40, cityScreenWidth(), 160);
    m_cityPickerView->setDelegate(this);
    m_cityPickerView->setDataSource(this);
    // Comes last, when the provinces are loaded and the data source is set, so the wheels have
    // something to ask.
    m_cityPickerView->reloadAllComponents();
}

void CityPickerView::addToolBar()
{
    const int w = cityScreenWidth();
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("cityPickerToolBar"));
    bar->setGeometry(0, 0, w, 40);
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#cityPickerToolBar{background:#f4f4f4;border-bottom:1px solid #d0d0d0;}"
                                      "QPushButton{border:none;color:#147efb;font-size:16px;}"));
    auto *cancel = new QPushButton(QStringLiteral("取消"), bar);
    cancel->setGeometry(4, 0, 48, 40);
    connect(cancel, &QPushButton::clicked, this, [this] { clickedCancelBtn(); });
    auto *label = new QLabel(QStringLiteral("城市选择"), bar);
    // The title fills the gap between the buttons: at a width of 375 it runs from 52 to 323, where
    // the 确定 button begins.
    label->setGeometry(52, 0, w - 104, 40);
    label->setAlignment(Qt::AlignCenter);
    QFont f = platform::Fonts::system(20);
    label->setFont(f);
    auto *done = new QPushButton(QStringLiteral("确定"), bar);
    done->setGeometry(w - 52, 0, 48, 40);
    connect(done, &QPushButton::clicked, this, [this] { clickedFinishBtn(); });
}

void CityPickerView::clickedCancelBtn()
{
    if (m_delegate)
        m_delegate->cancelCityPickerView(this);
}

void CityPickerView::selectPlace(const QString &province, const QString &city, const QString &district)
{
    platform::PickerView *picker = m_cityPickerView;
    const int p = int(m_provinceArray.indexOf(province));
    if (!picker || p < 0)
        return;
    // The wheels are set from left to right, because the cities depend on the province row and the
    // districts on both. Each numberOfRowsInComponent call refills the list that the following
    // indexOf searches, so moving it later would search the previous province's or city's names.
    picker->selectRow(p, 0, false);
    picker->reloadComponent(1);
    numberOfRowsInComponent(picker, 1);
    // indexOf gives -1 for an unknown city, which becomes row 0.
    picker->selectRow(qMax(0, int(m_currentCityArray.indexOf(city))), 1, false);
    picker->reloadComponent(2);
    numberOfRowsInComponent(picker, 2);
    picker->selectRow(qMax(0, int(m_currentDistrictArray.indexOf(district))), 2, false);
}

void CityPickerView::clickedFinishBtn()
{
    // The place on the wheels is the choice, also when they were never turned (the first
    // place, preselected): it is reported before the panel goes.
    if (m_delegate && m_cityPickerView && !m_provinceArray.isEmpty()) {
        platform::PickerView *picker = m_cityPickerView;
        // Refills the city and district lists for the rows now selected, cities first. A row
        // without an entry, as in a province with no cities, is reported as an empty text.
        numberOfRowsInComponent(picker, 1);
        numberOfRowsInComponent(picker, 2);
        m_delegate->cityPickerDidSelectProvince(m_provinceArray.value(qMax(0, picker->selectedRowInComponent(0))),
                                                m_currentCityArray.value(qMax(0, picker->selectedRowInComponent(1))),
                                                m_currentDistrictArray.value(qMax(0, picker->selectedRowInComponent(2))));
    }
    // Sent even when the place list is empty, so the owner can still close the panel.
    if (m_delegate)
        m_delegate->ensureCityPickerView(this);
}

void CityPickerView::slideTo(int top)
{
    platform::Animation::move(this, QPoint(x(), top), 350);
}

void CityPickerView::showCityPickerView()
{
    // Lines the panel's 200 points up with the parent's lower edge: a parent 603 high puts the top
    // at 403. Hiding moves the top to 603, just out of view.
    if (QWidget *p = parentWidget())
        slideTo(p->height() - 200);
}

void CityPickerView::hideCityPickerView()
{
    if (QWidget *p = parentWidget())
        slideTo(p->height());
}

QVariantList CityPickerView::citiesOfSelectedProvince() const
{
    const int row = m_cityPickerView ? qMax(0, m_cityPickerView->selectedRowInComponent(0)) : 0;
    return m_provinceDic.value(m_provinceArray.value(row)).toList();
}

QStringList CityPickerView::districtsOf(int provinceRow, int cityRow) const
{
    // An out-of-range row gives an empty value at each step, so the result is an empty list rather
    // than an invalid access.
    const QVariantList cities = m_provinceDic.value(m_provinceArray.value(provinceRow)).toList();
    return entryValue(cities.value(cityRow)).toStringList();
}

int CityPickerView::numberOfRowsInComponent(platform::PickerView *picker, int component)
{
    // Without provinces the wheels have no rows, and the selected rows are not queried.
    if (m_provinceArray.isEmpty())
        return 0;
    // A negative row, meaning no selection, counts as the first one.
    const int p = qMax(0, picker->selectedRowInComponent(0));
    const int c = qMax(0, picker->selectedRowInComponent(1));
    switch (component) {
    case 0:
        return int(m_provinceArray.size());
    case 1: {
        // Rebuilt on each call from the selected province, so the list follows the first wheel.
        m_currentCityArray.clear();
        for (const QVariant &city : m_provinceDic.value(m_provinceArray.value(p)).toList())
            m_currentCityArray.append(entryName(city));
        return int(m_currentCityArray.size());
    }
    case 2:
        m_currentDistrictArray = districtsOf(p, c);
        return int(m_currentDistrictArray.size());
    default:
        return 0;
    }
}

QString CityPickerView::titleForRow(platform::PickerView *picker, int row, int component)
{
    if (m_provinceArray.isEmpty())
        return QStringLiteral("");
    const int p = qMax(0, picker->selectedRowInComponent(0));
    switch (component) {
    case 0:
        return m_provinceArray.value(row);
    case 1:
        // Looks the city up in the map instead of m_currentCityArray, so the title does not depend
        // on a row count having been asked first.
        return entryName(m_provinceDic.value(m_provinceArray.value(p)).toList().value(row));
    case 2:
        m_currentDistrictArray = districtsOf(p, qMax(0, picker->selectedRowInComponent(1)));
        return m_currentDistrictArray.value(row);
    default:
        return QString();
    }
}

void CityPickerView::didSelectRow(platform::PickerView *picker, int, int component)
{
    if (m_provinceArray.isEmpty())
        return;
    if (component == 0) {
        // The dependent wheels go back to the first row before they reload. Otherwise a wheel left
        // on row 12 would point past the end when the new province has only 5 cities.
        picker->selectRow(0, 1, false);
        picker->selectRow(0, 2, false);
        picker->reloadComponent(1);
        picker->reloadComponent(2);
    } else if (component == 1) {
        picker->selectRow(0, 2, false);
        picker->reloadComponent(2);
    }
    // Refresh the current lists for the rows now on the wheels.
    numberOfRowsInComponent(picker, 1);
    numberOfRowsInComponent(picker, 2);
    // All three names are reported together, even when only the district wheel moved, so the
    // delegate can replace the whole place at once.
    const QString province = m_provinceArray.value(picker->selectedRowInComponent(0));
    const QString city = m_currentCityArray.value(picker->selectedRowInComponent(1));
    const QString district = m_currentDistrictArray.value(picker->selectedRowInComponent(2));
    if (m_delegate)
        m_delegate->cityPickerDidSelectProvince(province, city, district);
}
