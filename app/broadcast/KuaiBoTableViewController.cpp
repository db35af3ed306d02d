/*
 * Lists the kept quick broadcasts, newest first, and opens a tapped one as a web page or a
 * greeting view. m_arry is a copy of the store's list, oldest first, and is refreshed in three
 * ways: by showArchive from the archive, by loadData from a request, and by markRead after an
 * opening; each then reloads the table. A missing m_arry is not the same as an empty one: the
 * table then shows one hint row whose tap fetches again. The store, refresh and notification
 * callbacks hold the controller through a QPointer, as they may run after it is gone.
 */
#include "broadcast/KuaiBoTableViewController.h"

#include "broadcast/BlessViewController.h"
#include "broadcast/HtmlViewController.h"
#include "data/ServerConfig.h"
#include "core/DrawerButtons.h"
#include "model/JsonValue.h"
#include "core/ProgressToast.h"

#include "platform/app/NotificationCenter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/WebView.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

namespace {

// Moves an index in from each end and copies what lies between. For a space, a tab, ab, a space, a
// line break and a space it drops the first two characters and the last, so the inner space and
// the line break remain; text of blanks alone gives an empty string.
QString trimmedBlanks(QString text)
{
    // Spaces and tabs only: line breaks stay.
    qsizetype start = 0;
    while (start < text.size() && (text[start] == QLatin1Char(' ') || text[start] == QLatin1Char('\t')))
        ++start;
    qsizetype end = text.size();
    while (end > start && (text[end - 1] == QLatin1Char(' ') || text[end - 1] == QLatin1Char('\t')))
        --end;
    return text.mid(start, end - start);
}

} // namespace

KuaiBoTableViewController::KuaiBoTableViewController(QObject *parent)
    : platform::TableViewController(platform::TableView::Style::Plain, parent)
{
}

KuaiBoTableViewController::~KuaiBoTableViewController()
{
    // The control was created without a parent and is let go here; deleteLater waits for the event
    // loop instead of deleting it on the spot.
    if (m_head)
        m_head->deleteLater();
}

void KuaiBoTableViewController::viewDidLoad()
{
    platform::TableViewController::viewDidLoad();
    setTitle(QStringLiteral("快播消息"));
    // A web page is one tap away: the engine may start while this stands still.
    platform::WebView::prepareEngineAhead(view());
    tableView()->setObjectName(QStringLiteral("tableView"));
    tableView()->setTableFooterView(new QWidget());
    initNavButton();
    // Order matters: UILoad creates the header and lists the archive, so kept messages are visible
    // while the first request runs.
    UILoad();
    loadData(false);
    // What a fetch elsewhere archived (a broadcast just pushed, a location fix's fetch) is
    // listed at once: the store's kept list, no request.
    QPointer<KuaiBoTableViewController> self(this);
    platform::NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("kuaibonoti"),
                                                              [self](const platform::Notification &) {
                                                                  if (self)
                                                                      self->showArchive();
                                                              });
}

void KuaiBoTableViewController::viewWillAppear(bool animated)
{
    platform::TableViewController::viewWillAppear(animated);
    // Shown again (a greeting view or a page over it closed): the archive as it is now.
    showArchive();
}

void KuaiBoTableViewController::showArchive()
{
    m_arry = KuaiBoStore::returnLastMessageArry();
    tableView()->reloadData();
}

void KuaiBoTableViewController::initNavButton()
{
    navigationItem()->setLeftBarButtonItem(platform::BarButtonItem::withImage(
        platform::Images::named(QStringLiteral("返回按钮黑.png")), QStringLiteral("backButton"), this,
        [this] { leftDrawerButtonPress(); }));
    navigationItem()->setRightBarButtonItem(platform::BarButtonItem::withImage(
        platform::Images::named(QStringLiteral("personblack.png")), QStringLiteral("rightDrawerButton"), this,
        [this] { rightDrawerButtonPress(); }));
}

void KuaiBoTableViewController::leftDrawerButtonPress()
{
    endEditing();
    if (auto *nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void KuaiBoTableViewController::rightDrawerButtonPress() { DrawerButtons::toggleRight(); }

void KuaiBoTableViewController::UILoad()
{
    m_head = new platform::RefreshControl(platform::RefreshControl::Kind::Header);
    m_head->setScrollView(tableView());
    QPointer<KuaiBoTableViewController> self(this);
    m_head->setBeginRefreshingBlock([self] {
        if (self)
            self->loadData(true);
    });
    showArchive();
}

void KuaiBoTableViewController::loadData(bool fromHeader)
{
    // A pull on the header brings its own indicator, so the toast is for other fetches; the reply
    // must end the same one that was started.
    if (!fromHeader)
        ProgressToast::showMessage(QStringLiteral("加载中"), view());
    QPointer<KuaiBoTableViewController> self(this);
    KuaiBoStore::requestMessageWithBlock(
        [self, fromHeader](const std::optional<KuaiBoMessageList> &list, KuaiBoFetchStatus status) {
            if (!self)
                return;
            if (fromHeader) {
                if (self->m_head)
                    self->m_head->endRefreshing();
            } else {
                ProgressToast::hideHUDForView(self->view());
            }
            switch (status) {
            case KuaiBoFetchNew:
            case KuaiBoFetchNothingNew:
                // Only these two statuses carry a list; the other two leave m_arry and the rows as
                // they are.
                self->m_arry = list;
                self->tableView()->reloadData();
                break;
            case KuaiBoFetchFailed:
                ProgressToast::showError(QStringLiteral("加载失败"), self->view());
                break;
            case KuaiBoFetchNothing:
                ProgressToast::showError(QStringLiteral("没有新消息"), self->view());
                break;
            }
        });
}

std::shared_ptr<KuaiBoMessageModel> KuaiBoTableViewController::itemAtRow(int row) const
{
    if (!m_arry)
        return nullptr;
    // Turns the oldest-first list round: of 5 messages row 0 takes index 4 and row 4 index 0. A
    // row past the end, such as 5, gives index -1, for which value returns a null pointer.
    return m_arry->value(m_arry->size() - 1 - row);
}

int KuaiBoTableViewController::numberOfRowsInSection(platform::TableView *, int)
{
    return m_arry ? int(m_arry->size()) : 1;
}

platform::TableViewCell *KuaiBoTableViewController::cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    const QString identifier = QStringLiteral("KuaiBoCell");
    platform::TableViewCell *cell = table->dequeueReusableCellWithIdentifier(identifier);
    if (!cell)
        cell = new platform::TableViewCell(platform::TableViewCell::Style::Subtitle, identifier);
    // A reused cell carries the last row's look: every row sets all of it.
    cell->textLabel()->setStyleSheet(QString());
    // An invalid QVariant removes the dynamic property, so a hint or blank row does not keep the
    // last message's mark.
    cell->textLabel()->setProperty("read", QVariant());
    cell->textLabel()->clear();
    if (auto *detail = cell->findChild<QLabel *>(QStringLiteral("detailTextLabel")))
        detail->clear();
    if (!m_arry) {
        QFont font = platform::Fonts::system(14);
        cell->textLabel()->setFont(font);
        cell->textLabel()->setText(emptyText());
        return cell;
    }
    const auto item = itemAtRow(ip.row);
    if (!item)
        return cell;
    const QString text = JsonValue::isSet(item->htmlUrl()) ? JsonValue::text(item->fileSummary())
                                                           : trimmedBlanks(JsonValue::text(item->fileContent()));
    QFont font = platform::Fonts::named(QStringLiteral("Helvetica-Light"), 16);
    cell->textLabel()->setFont(font);
    cell->textLabel()->setText(text);
    const bool read = JsonValue::intValue(item->read()) == 1;
    cell->textLabel()->setStyleSheet(read ? QStringLiteral("color: lightgray;") : QStringLiteral("color: black;"));
    cell->textLabel()->setProperty("read", read);
    QFont small = platform::Fonts::system(12);
    cell->detailTextLabel()->setFont(small);
    cell->detailTextLabel()->setWordWrap(true);
    cell->detailTextLabel()->setStyleSheet(QStringLiteral("color: lightgray;"));
    cell->detailTextLabel()->setText(JsonValue::text(item->time()));
    return cell;
}

void KuaiBoTableViewController::didSelectRowAtIndexPath(platform::TableView *, platform::IndexPath ip)
{
    // Only the hint row exists now, so a tap on it means try again.
    if (!m_arry) {
        loadData(false);
        return;
    }
    const auto item = itemAtRow(ip.row);
    if (!item)
        return;
    if (JsonValue::isSet(item->htmlUrl())) {
        // The fields are filled before the push, because the page reads them when its view loads.
        auto *html = new HtmlViewController();
        html->setTitleStr(JsonValue::text(item->fileTitle()));
        html->setHtmlStr(ServerConfig::OABaseURL() + JsonValue::text(item->htmlUrl()));
        html->setHtmlFilterStr(ServerConfig::OABaseURL() + JsonValue::text(item->htmlFilterImgUrl()));
        // Without a navigation controller nobody takes the new page over, so it is deleted here.
        if (auto *nav = navigationController())
            nav->pushViewController(html, true);
        else
            delete html;
        markRead(item);
        return;
    }
    auto *bless = new BlessViewController();
    bless->setContentString(JsonValue::text(item->fileContent()));
    bless->setLabelString(JsonValue::text(item->fileTitle()));
    QPointer<KuaiBoTableViewController> self(this);
    // The item is captured as a shared pointer, so it stays alive even if a fetch replaces m_arry
    // before the mark is set.
    presentViewController(bless, true, [self, item] {
        if (self)
            self->markRead(item);
    });
}

// The list passed along is used by the store only when the archive lacks the item. The answer is
// the list just saved, so m_arry has a value afterwards even if it had none before, and the rows
// match the archive.
void KuaiBoTableViewController::markRead(const std::shared_ptr<KuaiBoMessageModel> &item)
{
    // The archive as it is now: a fetch may have added messages since this list was taken.
    m_arry = KuaiBoStore::markRead(item, m_arry.value_or(KuaiBoMessageList()));
    tableView()->reloadData();
}
