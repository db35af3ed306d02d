/*
 * Runs the three-level region choice, where each picked row requests the level below it. GetData
 * sends the request, loadData files the answer under the level its first row names, and
 * changeOrganizaTitle takes a pick, clears what hung below it and calls GetData again with the
 * picked id. The button titles are the selection itself: location reads them back when the user
 * confirms. Which button may be pressed is kept in the mouse-transparency attribute, which the
 * open, pick and outside-press handlers all change, so a change to one of them has to be checked
 * against the others.
 */
#include "account/LocationViewController.h"

#include "account/LocationStore.h"
#include "core/AreaTagTriple.h"
#include "core/AreaTags.h"
#include "model/JsonValue.h"
#include "core/TerminalOpenReport.h"

#include "platform/app/Application.h"
#include "platform/app/Scheduler.h"
#include "platform/app/UserDefaults.h"
#include "platform/kits/PushKit.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Images.h"
#include "platform/ui/ViewTag.h"
#include "platform/ui/Animation.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace {
QString titleOf(const QPushButton *button) { return button ? button->text() : QString(); }

void setButtonTitle(QPushButton *button, const QString &title)
{
    // One title for the normal and the selected state.
    if (button)
        button->setText(title);
}
} // namespace

LocationViewController::LocationViewController(QObject *parent)
    : BaseViewController(parent)
{
}

LocationViewController::~LocationViewController() = default;

bool LocationViewController::takesTouches(const QWidget *widget)
{
    return widget && !widget->testAttribute(Qt::WA_TransparentForMouseEvents);
}

// A widget with touches off looks the same as before, but a press on it or its children goes to
// whatever lies beneath. For a choice button that is the root view, whose event filter then sees
// the press.
void LocationViewController::setTakesTouches(QWidget *widget, bool on)
{
    if (widget)
        widget->setAttribute(Qt::WA_TransparentForMouseEvents, !on);
}

void LocationViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    QWidget *root = view();
    // The buttons come first because makeList takes each list's position and width from its
    // button.
    m_provinceButton = makeChoiceButton(QStringLiteral("省份"), 30, "provinceButton");
    m_cityButton = makeChoiceButton(QStringLiteral("城市"), 90, "cityButton");
    m_sectionButton = makeChoiceButton(QStringLiteral("区县"), 150, "sectionButton");
    connect(m_provinceButton, &QPushButton::clicked, this, [this] { setProvince(); });
    connect(m_cityButton, &QPushButton::clicked, this, [this] { setCityAction(); });
    connect(m_sectionButton, &QPushButton::clicked, this, [this] { setSectionAction(); });
    // Lists after the buttons, so an open list lies above the buttons below it.
    m_provinceTable = makeList(m_provinceButton, 100, "ProvinceTableView");
    m_cityTable = makeList(m_cityButton, 101, "CityTableView");
    m_sectionTable = makeList(m_sectionButton, 102, "SectionTableView");
    root->installEventFilter(this);

    _initBackButton();
    // Sets the delegates and empties the arrays, so it has to come before the first request, whose
    // answer fills them.
    initViews();
    // Without a "pid" the request asks for the top of the tree.
    GetData({});
    initButtonText();
}

QPushButton *LocationViewController::makeChoiceButton(const QString &caption, int y, const char *name)
{
    QWidget *root = view();
    const int w = screenWidth();
    auto *label = new QLabel(caption, root);
    label->setGeometry(20, y, 50, 40);
    auto *button = new QPushButton(root);
    button->setObjectName(QLatin1String(name));
    // Needed for the :checked border, which marks the level pressed last.
    button->setCheckable(true);
    // On a 320-wide screen the button is 225 wide, from x 75 to a right margin of 20.
    button->setGeometry(75, y, w - 95, 40);
    button->setStyleSheet(QStringLiteral(
        "QPushButton{border:1px solid rgb(211,211,211);background:white;color:black;}"
        "QPushButton:checked{border:1px solid rgb(99,168,6);}"));
    return button;
}

OrganizaTableView *LocationViewController::makeList(QPushButton *under, int tag, const char *name)
{
    auto *list = new OrganizaTableView(view());
    list->setObjectName(QLatin1String(name));
    // changeOrganizaTitle tells the three lists apart by this tag alone, so the numbers in
    // viewDidLoad and there must agree.
    platform::ViewTag::setTag(list, tag);
    // The list hangs directly under its button: the province button covers y 30 to 70, so its list
    // covers 70 to 270.
    list->setGeometry(under->x(), under->y() + under->height(), under->width(), 200);
    list->hide();
    return list;
}

void LocationViewController::_initBackButton()
{
    navigationItem()->setLeftBarButtonItem(platform::BarButtonItem::withImage(
        platform::Images::named(QStringLiteral("返回按钮.png")), QStringLiteral("backButton"), this, [this] { backAction(); }));

    auto *confirm = new QPushButton(QStringLiteral("确定"));
    confirm->setObjectName(QStringLiteral("confirmButton"));
    confirm->setFixedSize(44, 44);
    confirm->setFlat(true);
    confirm->setStyleSheet(QStringLiteral("QPushButton{border:none;color:white;}"));
    connect(confirm, &QPushButton::clicked, this, [this] { location(); });
    navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(confirm));
    m_confirmButton = confirm;
}

void LocationViewController::backAction() { dismissViewControllerAnimated(true); }

void LocationViewController::initViews()
{
    m_provinceTable->setOrganizaDelegate(this);
    m_cityTable->setOrganizaDelegate(this);
    m_sectionTable->setOrganizaDelegate(this);
    m_provinceAry.clear();
    m_cityAry.clear();
    m_sectionAry.clear();
    // City and district stay locked until a pick in the level above unlocks them.
    setTakesTouches(m_cityButton, false);
    setTakesTouches(m_sectionButton, false);
}

void LocationViewController::initButtonText()
{
    if (!platform::UserDefaults::standardUserDefaults().contains(QStringLiteral("cityNow")))
        return;
    // Restores only the titles, in the order location saved them: province, city, district. The
    // region lists are not saved, but the titles are enough for location to accept a confirmation
    // straight away.
    const QVariantList names = platform::UserDefaults::standardUserDefaults().arrayForKey(QStringLiteral("cityNow"));
    setButtonTitle(m_provinceButton, JsonValue::text(names.value(0)));
    setButtonTitle(m_cityButton, JsonValue::text(names.value(1)));
    setButtonTitle(m_sectionButton, JsonValue::text(names.value(2)));
}

void LocationViewController::GetData(const QVariantMap &params)
{
    showMONhud(m_sectionButton->y() + m_sectionButton->height() + 25);
    // Locks the whole form while the request runs, so no second pick can start before the answer.
    // Both outcomes below unlock it.
    setTakesTouches(view(), false);
    QPointer<LocationViewController> self(this);
    LocationStore::requestMessageWithURL(QStringLiteral("city/list.action"), params, QStringLiteral("POST"),
                                         [self](const std::optional<CityModelList> &rows) {
                                             // The answer can arrive after the screen is gone; the
                                             // guarded pointer is then null.
                                             if (!self)
                                                 return;
                                             // A failure shows the caution with dismiss set, so
                                             // the screen closes itself shortly afterwards.
                                             if (rows)
                                                 self->loadData(*rows);
                                             else
                                                 self->showCaution(QStringLiteral("网络不通畅，请稍后再试"), 150, true);
                                             self->hideMONhud();
                                             setTakesTouches(self->view(), true);
                                         });
}

void LocationViewController::loadData(const CityModelList &rows)
{
    // An empty level has no first row to tell which list it is for: nothing changes.
    if (rows.isEmpty())
        return;
    // The first row speaks for the whole answer: "1" fills the provinces, "2" the cities, and any
    // other value the districts.
    const QString level = JsonValue::text(rows.first()->adminRegion());
    if (level == QLatin1String("1")) {
        m_provinceAry = rows;
        m_provinceTable->setDalist(m_provinceAry);
        m_provinceTable->reloadData();
    } else if (level == QLatin1String("2")) {
        m_cityAry = rows;
        m_cityTable->setDalist(m_cityAry);
        m_cityTable->reloadData();
    } else {
        m_sectionAry = rows;
        m_sectionTable->setDalist(m_sectionAry);
        m_sectionTable->reloadData();
    }
}

void LocationViewController::changeOrganizaTitle(unsigned row, OrganizaTableView *tableView)
{
    const int tag = platform::ViewTag::tag(tableView);
    if (tag == 100) {
        // Skips a row that the current array no longer covers.
        if (int(row) >= m_provinceAry.size())
            return;
        const auto region = m_provinceAry.at(int(row));
        // A new province invalidates both lower levels, so their rows and titles go before the
        // request is sent. The empty titles also make location refuse until a city and a district
        // are picked again.
        m_cityAry.clear();
        m_sectionAry.clear();
        m_cityTable->setDalist(m_cityAry);
        m_cityTable->reloadData();
        m_sectionTable->setDalist(m_sectionAry);
        m_sectionTable->reloadData();
        setButtonTitle(m_cityButton, {});
        setButtonTitle(m_sectionButton, {});
        setTakesTouches(m_cityButton, true);
        // The district waits for a city of the new province.
        setTakesTouches(m_sectionButton, false);
        setButtonTitle(m_provinceButton, JsonValue::text(region->locationName()));
        GetData({{"pid", JsonValue::text(region->locationId())}});
        hideAll();
    } else if (tag == 101) {
        if (int(row) >= m_cityAry.size())
            return;
        const auto region = m_cityAry.at(int(row));
        setTakesTouches(m_sectionButton, true);
        // Lifts the lock that setCityAction put on the province button when the list opened.
        setTakesTouches(m_provinceButton, true);
        // The old city's districts go at once: a city without districts answers with an
        // empty list, which changes nothing.
        m_sectionAry.clear();
        m_sectionTable->setDalist(m_sectionAry);
        m_sectionTable->reloadData();
        setButtonTitle(m_sectionButton, {});
        setButtonTitle(m_cityButton, JsonValue::text(region->locationName()));
        GetData({{"pid", JsonValue::text(region->locationId())}});
        hideAll();
    } else if (tag == 102) {
        if (int(row) >= m_sectionAry.size())
            return;
        setButtonTitle(m_sectionButton, JsonValue::text(m_sectionAry.at(int(row))->locationName()));
        hideAll();
        // Lifts the two locks set by setSectionAction.
        setTakesTouches(m_provinceButton, true);
        setTakesTouches(m_cityButton, true);
    }
}

void LocationViewController::setProvince()
{
    // Locks no button, unlike the other two: the open list covers y 70 to 270 and so lies over
    // both the city button at 90 and the district button at 150.
    m_provinceTable->setVisible(m_provinceTable->isHidden());
    if (m_provinceTable->isVisible())
        m_provinceTable->raise();
    // A checkable button has already toggled itself when clicked arrives, so all three states are
    // set outright. The pressed button stays marked even if the press closed its list.
    m_provinceButton->setChecked(true);
    m_cityButton->setChecked(false);
    m_sectionButton->setChecked(false);
}

void LocationViewController::setCityAction()
{
    if (m_cityTable->isHidden()) {
        m_cityTable->show();
        m_cityTable->raise();
        // The city list starts at y 130 and leaves the province button in reach, so that button is
        // locked. A press on it then falls through to the view, where touchesBegan closes the list
        // and unlocks it; the next press opens the provinces.
        setTakesTouches(m_provinceButton, false);
    } else {
        m_cityTable->hide();
    }
    m_cityButton->setChecked(true);
    m_provinceButton->setChecked(false);
    m_sectionButton->setChecked(false);
}

void LocationViewController::setSectionAction()
{
    if (m_sectionTable->isHidden()) {
        m_sectionTable->show();
        m_sectionTable->raise();
        // The district list starts at y 190, below both other buttons, so both are locked.
        setTakesTouches(m_cityButton, false);
        setTakesTouches(m_provinceButton, false);
    } else {
        m_sectionTable->hide();
    }
    m_sectionButton->setChecked(true);
    m_provinceButton->setChecked(false);
    m_cityButton->setChecked(false);
}

// Closes the lists and clears the marks but leaves the touch locks alone; callers set those
// themselves.
void LocationViewController::hideAll()
{
    m_provinceTable->hide();
    m_cityTable->hide();
    m_sectionTable->hide();
    m_provinceButton->setChecked(false);
    m_cityButton->setChecked(false);
    m_sectionButton->setChecked(false);
}

bool LocationViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view() && event->type() == QEvent::MouseButtonPress) {
        auto *press = static_cast<QMouseEvent *>(event);
        // The filter only observes: the press is still passed on to the base class. Presses that a
        // child ignores or lets through arrive here too.
        touchesBegan(view()->childAt(press->position().toPoint()));
    }
    return BaseViewController::eventFilter(watched, event);
}

void LocationViewController::touchesBegan(QWidget *target)
{
    // A press anywhere inside a list must not close it, so the walk up the parents looks for one.
    for (QWidget *w = target; w; w = w->parentWidget())
        if (qobject_cast<OrganizaTableView *>(w))
            return;
    setTakesTouches(m_provinceButton, true);
    // With no city title the button keeps its current state, which is locked until a province is
    // picked.
    if (!titleOf(m_cityButton).isEmpty())
        setTakesTouches(m_cityButton, true);
    hideAll();
}

void LocationViewController::location()
{
    const QString province = titleOf(m_provinceButton);
    const QString city = titleOf(m_cityButton);
    const QString district = titleOf(m_sectionButton);
    // Checked from the top level down, so the caution names the first missing choice; dismiss is
    // false, which keeps the form open for it.
    if (province.isEmpty()) {
        showCaution(QStringLiteral("请选择省"), 100, false);
        return;
    }
    if (city.isEmpty()) {
        showCaution(QStringLiteral("请选择市"), 100, false);
        return;
    }
    if (district.isEmpty()) {
        showCaution(QStringLiteral("请选择区"), 100, false);
        return;
    }
    AreaTags::setManual(AreaTagTriple::tags(province, city, district));
    platform::UserDefaults::standardUserDefaults().setObject(QVariantList{province, city, district}, QStringLiteral("cityNow"));
    platform::PushKit::listTags();
    showCaution(QStringLiteral("添加定位完毕"), 150, true);

    // The key's presence counts, not its value. It is written right after sending, without waiting
    // for a result, so the report goes out once.
    if (!platform::UserDefaults::standardUserDefaults().contains(QStringLiteral("firstInstall"))) {
        const qint64 now = platform::Scheduler::instance().nowMs();
        TerminalOpenReport::send(TerminalOpenReport::params(now, province, city, district));
        platform::UserDefaults::standardUserDefaults().setObject(QStringLiteral("YES"), QStringLiteral("firstInstall"));
    }
}

void LocationViewController::showCaution(const QString &text, int width, bool dismiss)
{
    // One caution at a time: while a label is up, a further call is dropped together with its
    // dismiss request.
    if (m_label)
        return;
    const QSize screen = platform::Application::sharedApplication().screenSize();
    auto *label = new QLabel(text, view());
    label->setObjectName(QStringLiteral("cautionLabel"));
    // Centred, with its top 150 above the screen's bottom: a width of 150 on a 375 x 667 screen
    // gives x 112, y 517.
    label->setGeometry((screen.width() - width) / 2, screen.height() - 150, width, 25);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(platform::Fonts::system(12));
    label->setStyleSheet(QStringLiteral("background:black;color:white;"));
    auto *fade = new QGraphicsOpacityEffect(label);
    fade->setOpacity(1.0);
    label->setGraphicsEffect(fade);
    label->show();
    label->raise();
    m_label = label;

    platform::Animation::run({{fade, "opacity", 0.0, 1.0}}, 2500, label);

    QPointer<LocationViewController> self(this);
    platform::Scheduler::instance().after(2500, this, [self, label, dismiss] {
        if (!self)
            return;
        // Comparing with m_label first protects the raw pointer: if the label was destroyed
        // meanwhile, m_label is null and label is not touched.
        if (self->m_label == label) {
            label->deleteLater();
            // deleteLater takes effect only later, so clearing the pointer here lets the next
            // caution appear at once.
            self->m_label = nullptr;
        }
        if (dismiss)
            self->dismissViewControllerAnimated(true);
    });
}
