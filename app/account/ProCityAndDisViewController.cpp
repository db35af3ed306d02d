/*
 * Lets the user pick province, city, district, school, class and role through six buttons, each
 * with its own drop-down list, and sends the choice as one update. Tapping a button fetches that
 * level's rows, or builds them locally for the role; they go into an array and from there to the
 * list. A tap on a row comes back through changeOrganizaTitle, which stores the model, sets the
 * button text and clears the dependent levels. clickConfirm reads the stored models, not the
 * button texts.
 */
#include "account/ProCityAndDisViewController.h"

#include "account/OAAcountTool.h"
#include "data/DOVDataService.h"
#include "model/JsonValue.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewTag.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

const QString kRegionNetworkTrouble = QStringLiteral("网络有问题，请稍候再试");
// The order of these three tables is the order of Level, whose values index m_buttons and m_lists.
// A level moved in one place must move in all, and in the action table of buildForm.
const char *const kRegionCaptions[6] = {"省份", "城市", "区县", "学校", "班级", "身份"};
const char *const kButtonNames[6] = {"proButton", "cityButton", "disButton", "schoolButton", "classButton", "idenButton"};
const char *const kListNames[6] = {"proTV", "cityTV", "disTV", "schoolTV", "classTV", "idenTableView"};
constexpr int kRegionRowHeight = 60;
constexpr int kListHeight = 150;

// A level not yet chosen is a null model and reads as empty text, so callers can pass it on
// unchecked.
QString locationName(const std::shared_ptr<CityModel> &m) { return m ? JsonValue::text(m->locationName()) : QString(); }
QString locationId(const CityModel *m) { return m ? JsonValue::text(m->locationId()) : QString(); }

} // namespace

ProCityAndDisViewController::ProCityAndDisViewController(QObject *parent) : BaseViewController(parent) {}

// The district is optional and falls back to the city: with city code "0102" and no district, both
// cityCode and districtCode are "0102". Without a city the map is empty, and the province is left
// out too.
QVariantMap ProCityAndDisViewController::schoolParams(const CityModel *pro, const CityModel *city, const CityModel *dis)
{
    if (!city)
        return {};
    return {{QStringLiteral("provinceCode"), locationId(pro)},
            {QStringLiteral("cityCode"), locationId(city)},
            {QStringLiteral("districtCode"), dis ? locationId(dis) : locationId(city)}};
}

void ProCityAndDisViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("设置位置"));
    buildForm();
    for (OrganizaTableView *list : m_lists)
        list->setOrganizaDelegate(this);
    viewDidLayoutSubviews();
}

void ProCityAndDisViewController::buildForm()
{
    const int w = screenWidth();
    m_sv = new platform::ScrollView(view());
    m_sv->setObjectName(QStringLiteral("sv"));
    m_sv->setGeometry(0, 0, w, screenHeight() - 64);
    QWidget *content = m_sv->contentView();
    using Action = void (ProCityAndDisViewController::*)();
    const Action actions[6] = {&ProCityAndDisViewController::selectProvince, &ProCityAndDisViewController::selectCity,
                               &ProCityAndDisViewController::selectDistrict, &ProCityAndDisViewController::selectSchool,
                               &ProCityAndDisViewController::selectClass,    &ProCityAndDisViewController::selectRole};
    for (int i = 0; i < 6; ++i) {
        // For the district, i = 2, the button runs from 20 + 2 * 60 = 140 to 176, and its list
        // opens right there at 176.
        const int y = 20 + i * kRegionRowHeight;
        m_labels[i] = new QLabel(QString::fromUtf8(kRegionCaptions[i]), content);
        m_labels[i]->setGeometry(15, y, 60, 36);
        m_buttons[i] = new QPushButton(content);
        m_buttons[i]->setObjectName(QLatin1String(kButtonNames[i]));
        m_buttons[i]->setGeometry(80, y, w - 100, 36);
        m_buttons[i]->setStyleSheet(QStringLiteral("QPushButton{border:1px solid #c8c8c8; background:white; text-align:left; padding-left:8px;}"));
        QObject::connect(m_buttons[i], &QPushButton::clicked, this, actions[i]);
    }
    m_confirmButton = new QPushButton(QStringLiteral("确定"), content);
    m_confirmButton->setObjectName(QStringLiteral("confirmButton"));
    m_confirmButton->setGeometry(15, 20 + 6 * kRegionRowHeight + 10, w - 30, 40);
    QObject::connect(m_confirmButton, &QPushButton::clicked, this, [this] { clickConfirm(); });
    // The lists drop down over the fields below their button.
    for (int i = 0; i < 6; ++i) {
        m_lists[i] = new OrganizaTableView(content);
        m_lists[i]->setObjectName(QLatin1String(kListNames[i]));
        platform::ViewTag::setTag(m_lists[i], i < 5 ? 100 + i : kRoleListTag);
        m_lists[i]->setGeometry(80, 20 + i * kRegionRowHeight + 36, w - 100, kListHeight);
        m_lists[i]->hide();
    }
}

void ProCityAndDisViewController::viewDidLayoutSubviews()
{
    // The confirm button starts at 20 + 6 * 60 + 10 = 390 and ends at 430, so the content is 430 +
    // 20 + 150 = 600 high. That leaves room for the role list, the lowest one, which reaches from
    // 356 to 506.
    if (m_sv && m_confirmButton)
        m_sv->setContentSize(QSize(view()->width(), m_confirmButton->y() + m_confirmButton->height() + 20 + kListHeight));
}

void ProCityAndDisViewController::hideAll()
{
    for (OrganizaTableView *list : m_lists)
        list->hide();
}

void ProCityAndDisViewController::showList(Level level)
{
    // The list keeps its own copy of the rows, so a changed array shows only after it is handed
    // over again. Raising puts this list over one still open at another level.
    OrganizaTableView *list = m_lists[level];
    switch (level) {
    case Province: list->setDalist(m_proArray); break;
    case City: list->setDalist(m_cityArray); break;
    case District: list->setDalist(m_disArray); break;
    case School: list->setDalist(m_schoolArray); break;
    case Class: list->setDalist(m_classArray); break;
    case Role: list->setDalist(m_roleArray); break;
    }
    list->reloadData();
    list->show();
    list->raise();
}

// Shared path of the five fetched levels. The reply may arrive after the screen is gone, so the
// callback holds a guarded pointer and tests it before touching anything.
void ProCityAndDisViewController::fetch(Level level, const QString &path, const QVariantMap &params)
{
    QPointer<ProCityAndDisViewController> self(this);
    DOVDataService::requestWithURL(path, params, QStringLiteral("GET"), [self, level](const QVariant &reply) {
        if (!self)
            return;
        // A list is a bare array (some hosts wrap it as {"rows": [...]}); anything else
        // counts as no reply.
        QVariant list = reply;
        if (list.typeId() == QMetaType::QVariantMap)
            list = list.toMap().value(QStringLiteral("rows"));
        // A dictionary without "rows" has become an invalid value by now and ends here like a
        // failed request; the arrays and lists stay as they were.
        if (list.typeId() != QMetaType::QVariantList) {
            self->showTextMessage(kRegionNetworkTrouble);
            return;
        }
        const QVariantList rows = list.toList();
        // Parsing must come before showList, which reads the arrays.
        if (level == School)
            self->parseSchool(rows);
        else if (level == Class)
            self->parseClass(rows);
        else
            self->parseCity(rows);
        self->showList(level);
    });
}

void ProCityAndDisViewController::selectProvince()
{
    // A second tap closes the list and sends nothing; opening it again fetches the rows anew.
    if (m_lists[Province]->isVisible())
        return hideAll();
    fetch(Province, regionPath(), {});
}

void ProCityAndDisViewController::selectCity()
{
    if (m_lists[City]->isVisible())
        return hideAll();
    if (!m_proModel)
        return;
    fetch(City, regionPath(), {{QStringLiteral("pid"), locationId(m_proModel.get())}});
}

void ProCityAndDisViewController::selectDistrict()
{
    if (m_lists[District]->isVisible())
        return hideAll();
    if (!m_cityModel)
        return;
    fetch(District, regionPath(), {{QStringLiteral("pid"), locationId(m_cityModel.get())}});
}

void ProCityAndDisViewController::selectSchool()
{
    if (m_lists[School]->isVisible())
        return hideAll();
    // No earlier choice is demanded here, unlike for the city and district lists: schoolParams
    // takes null models and decides what to send.
    fetch(School, schoolPath(), schoolParams(m_proModel.get(), m_cityModel.get(), m_disModel.get()));
}

void ProCityAndDisViewController::selectClass()
{
    if (m_lists[Class]->isVisible())
        return hideAll();
    if (!m_schoolModel)
        return;
    fetch(Class, classPath(), {{QStringLiteral("schoolCode"), JsonValue::text(m_schoolModel->orgCode())}});
}

void ProCityAndDisViewController::selectRole()
{
    if (m_lists[Role]->isVisible())
        return hideAll();
    // The array is refilled at every opening; without clearing it the three roles would be added
    // again each time.
    m_roleArray.clear();
    const QList<QPair<QString, QString>> roles{{"1", QStringLiteral("学生")}, {"2", QStringLiteral("教师")}, {"3", QStringLiteral("家长")}};
    // Roles are made as organisation nodes so that the same list view can show them, and
    // clickConfirm finds the role's code in orgCode.
    for (const auto &r : roles)
        m_roleArray.append(BaseModel::create<OrganizaModel>(QVariantMap{{"orgCode", r.first}, {"orgName", r.second}}));
    showList(Role);
}

// Stores the rows by the level they state themselves, not by the one that was requested: an
// adminRegion of 1 in the last row means provinces, 2 means cities, and other values mean
// districts.
void ProCityAndDisViewController::parseCity(const QVariantList &reply)
{
    const QList<std::shared_ptr<CityModel>> rows = BaseModel::createList<CityModel>(reply);
    const qint64 level = rows.isEmpty() ? 0 : JsonValue::intValue(rows.last()->adminRegion());
    if (level == 2)
        m_cityArray = rows;
    else if (level == 1)
        m_proArray = rows;
    else
        m_disArray = rows;
}

void ProCityAndDisViewController::parseSchool(const QVariantList &reply)
{
    m_schoolArray = BaseModel::createList<OrganizaModel>(reply);
}

void ProCityAndDisViewController::parseClass(const QVariantList &reply)
{
    m_classArray = BaseModel::createList<OrganizaModel>(reply);
}

// Drops the choice, the rows and the button text of the levels under the given one, since they
// belong to a parent that is no longer chosen. It relies on Level rising from Province downwards:
// for City the first test fails, and district, school and class are cleared. The role depends on
// no place and is kept.
void ProCityAndDisViewController::clearBelow(Level level)
{
    if (level < City) {
        m_cityModel.reset();
        m_cityArray.clear();
        m_buttons[City]->setText(QString());
    }
    if (level < District) {
        m_disModel.reset();
        m_disArray.clear();
        m_buttons[District]->setText(QString());
    }
    if (level < School) {
        m_schoolModel.reset();
        m_schoolArray.clear();
        m_buttons[School]->setText(QString());
    }
    if (level < Class) {
        m_classModel.reset();
        m_classArray.clear();
        m_buttons[Class]->setText(QString());
    }
}

// Finds the level by comparing the sender with the six lists. The row is checked against this
// screen's array as well, because the list view checks only its own copy, which may differ in
// length.
void ProCityAndDisViewController::changeOrganizaTitle(unsigned row, OrganizaTableView *tableView)
{
    const int i = int(row);
    if (tableView == m_lists[Province] && i < m_proArray.size()) {
        m_proModel = m_proArray.at(i);
        m_buttons[Province]->setText(locationName(m_proModel));
        clearBelow(Province);
    } else if (tableView == m_lists[City] && i < m_cityArray.size()) {
        m_cityModel = m_cityArray.at(i);
        m_buttons[City]->setText(locationName(m_cityModel));
        clearBelow(City);
    } else if (tableView == m_lists[District] && i < m_disArray.size()) {
        m_disModel = m_disArray.at(i);
        m_buttons[District]->setText(locationName(m_disModel));
        clearBelow(District);
    } else if (tableView == m_lists[School] && i < m_schoolArray.size()) {
        m_schoolModel = m_schoolArray.at(i);
        m_buttons[School]->setText(JsonValue::text(m_schoolModel->orgName()));
        clearBelow(School);
    } else if (tableView == m_lists[Class] && i < m_classArray.size()) {
        m_classModel = m_classArray.at(i);
        m_buttons[Class]->setText(JsonValue::text(m_classModel->orgName()));
    } else if (tableView == m_lists[Role] && i < m_roleArray.size()) {
        m_roleModel = m_roleArray.at(i);
        m_buttons[Role]->setText(JsonValue::text(m_roleModel->orgName()));
    }
    // The lists close even when the row was out of range and nothing was stored.
    hideAll();
}

void ProCityAndDisViewController::clickConfirm()
{
    if (!m_roleModel) {
        showTextMessage(QStringLiteral("请检查信息是否填写完整"));
        return;
    }
    // Role code 2, the teacher, belongs to a school; students and parents, 1 and 3, need a class.
    // A student who has chosen only a school is therefore asked for the class.
    const bool teacher = JsonValue::intValue(m_roleModel->orgCode()) == 2;
    const std::shared_ptr<OrganizaModel> organisation = teacher ? m_schoolModel : m_classModel;
    if (!organisation) {
        showTextMessage(teacher ? QStringLiteral("请选择学校信息") : QStringLiteral("请选择班级信息"));
        return;
    }
    // Without a district (a school list fetched with the city's code) the name is sent
    // as empty text, so the update always carries all seven keys.
    const QVariantMap params{{QStringLiteral("userCode"), OAAcountTool::getOAUserCode()},
                             {QStringLiteral("province"), locationName(m_proModel)},
                             {QStringLiteral("city"), locationName(m_cityModel)},
                             {QStringLiteral("district"), locationName(m_disModel)},
                             {QStringLiteral("examRole"), JsonValue::text(m_roleModel->orgCode())},
                             {QStringLiteral("schoolName"), m_schoolModel ? JsonValue::text(m_schoolModel->orgName()) : QString()},
                             {QStringLiteral("organizationCode"), JsonValue::text(organisation->orgCode())}};
    QPointer<ProCityAndDisViewController> self(this);
    DOVDataService::requestWithURL(updatePath(), params, QStringLiteral("POST"), [self](const QVariant &reply) {
        if (!self)
            return;
        if (!reply.isValid()) {
            self->showTextMessage(kRegionNetworkTrouble);
            return;
        }
        if (JsonValue::intValue(reply.toMap().value(QStringLiteral("result"))) == 1) {
            platform::NavigationController *nav = self->navigationController();
            // The pop happens only while this screen is still on top; if another screen has been
            // pushed during the request, popping would take that one away.
            if (nav && nav->topViewController() == self) {
                nav->popViewControllerAnimated(true);
                // The popped screen goes with its toasts: show it on the screen below.
                if (auto *below = qobject_cast<BaseViewController *>(nav->topViewController())) {
                    below->showTextMessage(QStringLiteral("修改成功！"));
                    return;
                }
            }
            self->showTextMessage(QStringLiteral("修改成功！"));
        } else {
            self->showTextMessage(QStringLiteral("修改失败！"));
        }
    });
}
