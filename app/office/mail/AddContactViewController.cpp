/*
 * Shows the organisation tree in a table, keeps the marks set on it and hands the chosen nodes on.
 * loadOrganization fetches the top nodes; clickSpared opens a section and has loadCellView fetch
 * its members while none are held. The node lists, the open flags and the mark lists run in
 * parallel by section index, so they have to be filled and emptied together. Touches change these
 * lists, and the table is then rebuilt from them. addcontacts reads the marks, so it must run
 * before viewDidDisappear empties them.
 */
#include "office/mail/AddContactViewController.h"

#include "office/mail/ContactUserCell.h"
#include "office/mail/MailLogin.h"
#include "office/mail/MailRequests.h"
#include "office/mail/OrganizationCell.h"
#include "model/JsonValue.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewTag.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

const QString kYes = QStringLiteral("YES");
const QString kNo = QStringLiteral("NO");
const QString kSelectedHeader = QStringLiteral("selectedHeader");

QPixmap contactMark(bool chosen)
{
    return platform::Images::named(chosen ? QStringLiteral("user_select.png") : QStringLiteral("user_unselect.png"));
}

} // namespace

AddContactViewController::AddContactViewController(QObject *parent) : PushedMailScreen(parent) {}

// Names a row's mark inside its own map: section 2, row 5 gives "2-5". Since the key holds the
// position, a map moved to another index would no longer yield its mark.
QString AddContactViewController::cellKey(int section, int row)
{
    return QStringLiteral("%1-%2").arg(section).arg(row);
}

QString AddContactViewController::headerMark(int section) const
{
    return section >= 0 && section < m_isSelectHeader.size() ? m_isSelectHeader.at(section).value(kSelectedHeader).toString()
                                                             : QString();
}

// The outer list stays empty until the first members arrive, so an empty result also means "not
// loaded yet" and is neither YES nor NO.
QString AddContactViewController::cellMark(int section, int row) const
{
    if (section < 0 || section >= m_isSelectCell.size() || row < 0 || row >= m_isSelectCell.at(section).size())
        return QString();
    return m_isSelectCell.at(section).at(row).value(cellKey(section, row)).toString();
}

void AddContactViewController::viewDidLoad()
{
    PushedMailScreen::viewDidLoad();
    setTitle(QStringLiteral("添加联系人"));
    m_headerModelArr.clear();
    m_cellModelArr.clear();
    m_allcontacts.clear();
    // The table has to exist before the load starts, because afterloadOrganiza reloads it without
    // checking the pointer.
    initViews();
    loadOrganization();
    m_selectheaderArr.clear();
    m_selectcellArr.clear();
    m_isSelectCell.clear();
}

void AddContactViewController::initViews()
{
    navigationItem()->setRightBarButtonItem(platform::BarButtonItem::withImage(
        platform::Images::named(QStringLiteral("adduser_normal.png")), QStringLiteral("addcontactsButton"), this,
        [this] { addcontacts(); }, QSize(40, 20)));
    if (QPushButton *b = navigationItem()->rightBarButtonItem()->button())
        b->setStyleSheet(QStringLiteral("QPushButton{border:none;border-image:url(%1);}"
                                        "QPushButton:pressed{border-image:url(%2);}")
                             .arg(platform::Images::resourcePath(QStringLiteral("adduser_normal.png")),
                                  platform::Images::resourcePath(QStringLiteral("adduser_pressed.png"))));
    m_contactTableView =
        new BaseMJTableView(QRect(0, 0, screenWidth(), screenHeight() - 64), platform::TableView::Style::Plain, view());
    m_contactTableView->setObjectName(QStringLiteral("contactTableView"));
    m_contactTableView->setDataSource(this);
    m_contactTableView->setDelegate(this);
    m_contactTableView->show();
}

void AddContactViewController::loadOrganization()
{
    if (!MailLogin::ensure(this))
        return;
    showHUD(QStringLiteral("正在加载"));
    QPointer<AddContactViewController> self(this);
    // Two empty arguments ask for the top nodes; loadCellView passes a node's code and type
    // instead. The guarded pointer lets a reply that arrives after the screen is destroyed fall
    // through.
    MailRequests::getOrgUserList(QString(), QString(), [self](const QVariant &reply) {
        if (!self)
            return;
        self->hideHUD();
        if (reply.isValid())
            self->afterloadOrganiza(reply);
        else
            self->showTextMessage(QStringLiteral("加载失败"));
    });
}

void AddContactViewController::afterloadOrganiza(const QVariant &reply)
{
    m_headerModelArr = MailRequests::nodes(reply);
    // Members and their marks belong to the old tree's indexes, so they go before the new tree is
    // shown. The header marks and open flags are rebuilt with one entry per top node, which
    // viewForHeaderInSection relies on.
    m_cellModelArr.clear();
    m_isSelectCell.clear();
    m_isSelectHeader.clear();
    for (qsizetype i = 0; i < m_headerModelArr.size(); ++i)
        m_isSelectHeader.append(QVariantMap{{kSelectedHeader, kNo}});
    m_isShowList = QList<bool>(m_headerModelArr.size(), false);
    if (m_headerModelArr.isEmpty())
        showTextMessage(QStringLiteral("没有联系人"));
    m_contactTableView->reloadData();
}

int AddContactViewController::numberOfRowsInSection(platform::TableView *, int section)
{
    // A section can be open while its members are still on the way; it then counts 0 rows. This
    // count also protects cellForRowAtIndexPath, which indexes the member lists without a check.
    if (section < 0 || section >= m_isShowList.size() || !m_isShowList.at(section) || m_cellModelArr.isEmpty())
        return 0;
    return int(m_cellModelArr.value(section).size());
}

int AddContactViewController::heightForRowAtIndexPath(platform::TableView *, platform::IndexPath)
{
    return ContactUserCell::kRowHeight;
}

int AddContactViewController::heightForHeaderInSection(platform::TableView *, int) { return OrganizationCell::kHeight; }

QWidget *AddContactViewController::viewForHeaderInSection(platform::TableView *, int section)
{
    if (section < 0 || section >= m_headerModelArr.size())
        return nullptr;
    auto *header = new OrganizationCell;
    header->setOrganizationdelegate(this);
    // The tag carries the section number to the touch handlers: section 3 gets 103, and
    // clickSpared and clickSelected subtract 100 again.
    platform::ViewTag::setTag(header, section + kHeaderTagBase);
    header->setStyleSheet(QStringLiteral("#OrganizationCell{background-color:white;border:0.6px solid rgb(211,211,211);}"));
    header->nameLabel()->setText(JsonValue::text(m_headerModelArr.at(section)->name()));
    header->arrowImageBtn()->setIcon(platform::Images::named(
        m_isShowList.value(section) ? QStringLiteral("arrow_down.png") : QStringLiteral("arrow_right.png")));
    const bool marked = headerMark(section) != kNo;
    header->selectHeader()->setIcon(contactMark(marked));
    m_isSelectHeader[section].insert(kSelectedHeader, marked ? kYes : kNo);
    return header;
}

platform::TableViewCell *AddContactViewController::cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    auto *cell = qobject_cast<ContactUserCell *>(table->dequeueReusableCellWithIdentifier(ContactUserCell::identifier()));
    if (!cell) {
        cell = new ContactUserCell;
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
    }
    cell->nameLabel()->setText(JsonValue::text(m_cellModelArr.at(ip.section).at(ip.row)->name()));
    if (ip.section < m_isSelectCell.size() && ip.row < m_isSelectCell.at(ip.section).size()) {
        // Cells are reused, so the picture is set on both paths; otherwise a row could show the
        // mark of the row that used the cell before.
        const bool marked = cellMark(ip.section, ip.row) == kYes;
        cell->selectImageView()->setPixmap(contactMark(marked));
        m_isSelectCell[ip.section][ip.row].insert(cellKey(ip.section, ip.row), marked ? kYes : kNo);
    } else {
        cell->selectImageView()->setPixmap(contactMark(false));
    }
    return cell;
}

void AddContactViewController::clickSpared(OrganizationCell *header)
{
    const int s = platform::ViewTag::tag(header) - kHeaderTagBase;
    if (s < 0 || s >= m_isShowList.size() || s >= m_headerModelArr.size())
        return;
    m_isShowList[s] = !m_isShowList[s];
    // The reload comes first so that the arrow turns at once, even though the rows appear only
    // with the reply.
    reloadSoon();
    // A section whose request failed or returned no members still has an empty list, so it is
    // asked for again each time it is opened.
    if (m_isShowList[s] && m_cellModelArr.value(s).isEmpty())
        loadCellView(s);
}

void AddContactViewController::loadCellView(int section)
{
    if (!MailLogin::ensure(this))
        return;
    const auto node = m_headerModelArr.at(section);
    QPointer<AddContactViewController> self(this);
    MailRequests::getOrgUserList(JsonValue::text(node->code()), JsonValue::text(node->type()),
                                 [self, section, node](const QVariant &reply) {
                                     // The tree may have been emptied or replaced meanwhile.
                                     if (self && reply.isValid() && section < self->m_headerModelArr.size()
                                         && self->m_headerModelArr.at(section) == node)
                                         self->afterloadCellView(reply, section);
                                 });
}

void AddContactViewController::afterloadCellView(const QVariant &reply, int section)
{
    const GroupModelList members = MailRequests::nodes(reply);
    if (members.isEmpty())
        return;
    // The first reply sizes both outer lists to the whole tree, so any section can be assigned by
    // index. With 5 top nodes, opening section 3 first leaves the other four as empty lists.
    if (m_cellModelArr.isEmpty()) {
        m_cellModelArr = QList<GroupModelList>(m_headerModelArr.size());
        m_isSelectCell = QList<QList<QVariantMap>>(m_headerModelArr.size());
    }
    m_cellModelArr[section] = members;
    // New rows take over the section's mark, so a section marked while closed opens with all its
    // members marked.
    const QString mark = headerMark(section) == kYes ? kYes : kNo;
    QList<QVariantMap> marks;
    for (int i = 0; i < members.size(); ++i)
        marks.append(QVariantMap{{cellKey(section, i), mark}});
    m_isSelectCell[section] = marks;
    m_contactTableView->reloadData();
}

void AddContactViewController::didSelectRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    const int s = ip.section;
    if (s >= 0 && s < m_isSelectCell.size() && ip.row >= 0 && ip.row < m_isSelectCell.at(s).size()) {
        if (cellMark(s, ip.row) == kNo) {
            m_isSelectCell[s][ip.row].insert(cellKey(s, ip.row), kYes);
        } else {
            m_isSelectCell[s][ip.row].insert(cellKey(s, ip.row), kNo);
            // A section with an unmarked member can no longer stand for all of them. If a marked
            // section has 3 members and row 1 is unmarked, rows 0 and 2 stay YES and are handed on
            // one by one. Marking row 1 again does not mark the section.
            m_isSelectHeader[s].insert(kSelectedHeader, kNo);
        }
        reloadSoon();
    }
    table->deselectRowAtIndexPath(ip, true);
}

void AddContactViewController::clickSelected(OrganizationCell *header)
{
    const int s = platform::ViewTag::tag(header) - kHeaderTagBase;
    if (s < 0 || s >= m_isSelectHeader.size())
        return;
    const QString mark = headerMark(s) == kNo ? kYes : kNo;
    m_isSelectHeader[s].insert(kSelectedHeader, mark);
    // Only loaded rows are updated here; members that arrive later get the mark in
    // afterloadCellView.
    if (s < m_isSelectCell.size())
        for (int i = 0; i < m_isSelectCell.at(s).size(); ++i)
            m_isSelectCell[s][i].insert(cellKey(s, i), mark);
    reloadSoon();
}

void AddContactViewController::reloadSoon()
{
    // Several touches in one turn of the event loop share a single reload.
    if (m_reloadPending)
        return;
    m_reloadPending = true;
    QPointer<AddContactViewController> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        // Cleared before the reload, so a change made while the table rebuilds can queue another
        // one.
        self->m_reloadPending = false;
        if (self->m_contactTableView)
            self->m_contactTableView->reloadData();
    });
}

void AddContactViewController::addcontacts()
{
    m_selectcellArr.clear();
    m_selectheaderArr.clear();
    m_allcontacts.clear();
    // Codes of the marked sections. A member whose parent code is among them is left out below: a
    // marked section with 3 marked members adds one node to the result, not four.
    QSet<QString> covered;
    for (int s = 0; s < m_headerModelArr.size(); ++s)
        if (headerMark(s) == kYes) {
            m_selectheaderArr.append(m_headerModelArr.at(s));
            covered.insert(JsonValue::text(m_headerModelArr.at(s)->code()));
        }
    for (int s = 0; s < m_cellModelArr.size(); ++s)
        for (int r = 0; r < m_cellModelArr.at(s).size(); ++r)
            if (cellMark(s, r) == kYes)
                m_selectcellArr.append(m_cellModelArr.at(s).at(r));
    m_allcontacts = m_selectheaderArr;
    for (const auto &member : m_selectcellArr)
        if (!covered.contains(JsonValue::text(member->parentCode())))
            m_allcontacts.append(member);
    // With nothing chosen the delegate is not called, but the screen is still popped.
    if (!m_allcontacts.isEmpty() && m_delegate)
        m_delegate->getContacts(m_allcontacts);
    if (platform::NavigationController *nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void AddContactViewController::viewDidDisappear(bool animated)
{
    PushedMailScreen::viewDidDisappear(animated);
    // All parallel lists are emptied before the reload, so the table finds no sections and asks
    // for no rows. A member reply still on its way then fails the size check in loadCellView and
    // is dropped.
    m_isSelectHeader.clear();
    m_isSelectCell.clear();
    m_cellModelArr.clear();
    m_headerModelArr.clear();
    m_isShowList.clear();
    if (m_contactTableView)
        m_contactTableView->reloadData();
}
