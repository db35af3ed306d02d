/*
 * Shows the collected mails as a paged list and changes the chosen ones in edit mode. viewDidLoad
 * builds the list, the bottom bar and the edit button, then asks for the first page; replies
 * arrive later and fill m_messageArr. m_selectArr holds the choices by row index, so code that
 * changes the rows must change the flags with them. The delete and cancel-collection buttons go
 * through buttonTap to changeChosen, which sends the chosen mails, and afterChange drops their
 * rows once the server reports success.
 */
#include "office/mail/DidCollectMessageViewController.h"
#include "office/mail/MessageListCell.h"

#include "office/mail/DidCollectionTableViewCell.h"
#include "office/mail/MailFolderViewController.h"
#include "office/mail/MailLogin.h"
#include "office/mail/MessageDetailViewController.h"
#include "model/JsonValue.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ViewTag.h"

#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kCollectedNavHeight = 64;
constexpr int kCollectedBarHeight = 49;

// Replaces the button's whole style sheet, so it can be called again later to change the pictures;
// any other style set on the button would be lost.
void setImages(QPushButton *b, const QString &normal, const QString &selected)
{
    b->setStyleSheet(QStringLiteral("QPushButton{border:none;border-image:url(%1);}"
                                    "QPushButton:checked,QPushButton:pressed{border-image:url(%2);}")
                         .arg(platform::Images::resourcePath(normal), platform::Images::resourcePath(selected)));
}

} // namespace

DidCollectMessageViewController::DidCollectMessageViewController(QObject *parent) : PushedMailScreen(parent) {}

void DidCollectMessageViewController::viewDidLoad()
{
    PushedMailScreen::viewDidLoad();
    const int w = screenWidth();
    // The list takes the full height below the navigation bar, so the bottom bar covers its last
    // 49 points while edit mode is on.
    const QRect listFrame(0, 0, w, screenHeight() - kCollectedNavHeight);
    // The screen never shows it.
    m_noMessageView = new QWidget(view());
    m_noMessageView->hide();
    m_noMessageView->setObjectName(QStringLiteral("noMessageView"));
    m_noMessageView->setGeometry(listFrame);
    auto *empty = new QLabel(QStringLiteral("暂无收藏"), m_noMessageView);
    empty->setAlignment(Qt::AlignCenter);
    empty->setGeometry(0, listFrame.height() / 3, w, 30);
    m_collectionTableView = new DidCollectionTableView(listFrame, platform::TableView::Style::Plain, view());
    m_collectionTableView->setObjectName(QStringLiteral("collectionTableView"));
    m_collectionTableView->show();

    initBottomViews();
    m_lastIndex = 0;
    m_allselect = false;
    m_selectArr.clear();
    setTitle(QStringLiteral("我的收藏"));
    m_messageArr.clear();
    m_page = 1;
    _initNavButton();
    // The table gets its data source after the rows were cleared above, and the load comes last
    // because its reply writes to the table.
    _initTableView();
    _loadData();
}

void DidCollectMessageViewController::viewWillAppear(bool animated)
{
    // A valid reply to this load replaces the list by its first page, so rows fetched by pull-ups
    // and any choices are dropped when the user comes back from a mail.
    PushedMailScreen::viewWillAppear(animated);
    _loadData();
}

void DidCollectMessageViewController::initBottomViews()
{
    const int w = screenWidth();
    m_bottomView = new QWidget(view());
    m_bottomView->setObjectName(QStringLiteral("bottomView"));
    // The bar starts just below the visible area: with a screen height of 568 its top is at 504,
    // and showbottomView moves it to 455.
    m_bottomView->setGeometry(0, screenHeight() - kCollectedNavHeight, w, kCollectedBarHeight);
    auto *background = new QLabel(m_bottomView);
    background->setPixmap(platform::Images::named(QStringLiteral("下栏底图.png")));
    background->setScaledContents(true);
    background->setGeometry(m_bottomView->rect());
    // The three lists share one order, which must also be that of the tags: index 0 gets tag 100
    // (select all) and index 3 gets tag 103 (cancel). buttonTap picks the action by that tag.
    const QStringList names = {QStringLiteral("selectAllButton"), QStringLiteral("deleteButton"),
                               QStringLiteral("cancelCollectButton"), QStringLiteral("cancelButton")};
    const QStringList normal = {QStringLiteral("全选.png"), QStringLiteral("删除.png"), QStringLiteral("取消收藏.png"),
                                QStringLiteral("取消.png")};
    const QStringList selected = {QStringLiteral("全选-点击.png"), QStringLiteral("删除-点击.png"),
                                  QStringLiteral("取消收藏-点击.png"), QStringLiteral("取消-点击.png")};
    // Four buttons and five gaps of 10 fill the width: 320 gives 67 for a button, with left edges
    // at 10, 87, 164 and 241.
    const int bw = (w - 50) / 4;
    for (int i = 0; i < 4; ++i) {
        auto *b = new QPushButton(m_bottomView);
        b->setObjectName(names[i]);
        b->setGeometry(10 + i * (bw + 10), 10, bw, 30);
        b->setCheckable(true);
        b->setFlat(true);
        setImages(b, normal[i], selected[i]);
        platform::ViewTag::setTag(b, kSelectAllTag + i);
        // buttonTap decides the state from the one before the touch, so Qt's own toggle is undone.
        connect(b, &QPushButton::clicked, this, [this, b] {
            b->setChecked(!b->isChecked());
            buttonTap(b);
        });
    }
    m_bottomView->show();
}

void DidCollectMessageViewController::_initNavButton()
{
    m_rightbutton = MailFolderViewController::titleButton(QStringLiteral("编辑"), QStringLiteral("editButton"));
    connect(m_rightbutton, &QPushButton::clicked, this, [this] { rightbtn(); });
    navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(m_rightbutton, this));
}

void DidCollectMessageViewController::_initTableView()
{
    m_collectionTableView->setHasRefreshHeader(true);
    m_collectionTableView->setHasRefreshFooter(true);
    m_collectionTableView->setDataSource(this);
    m_collectionTableView->setDelegate(this);
    // Choosing a row in edit mode is an ordinary tap that ends in didSelectRowAtIndexPath; without
    // this the table would not pass it on while editing.
    m_collectionTableView->setAllowsSelectionDuringEditing(true);
}

QPushButton *DidCollectMessageViewController::bottomButton(int tag) const
{
    // Gives null before the bar exists or when no button has the tag, so callers test the result.
    return m_bottomView ? qobject_cast<QPushButton *>(platform::ViewTag::viewWithTag(m_bottomView, tag)) : nullptr;
}

void DidCollectMessageViewController::rightbtn()
{
    // The mode is switched first, since the branches below and the cells built by the reload read
    // the new state from the table.
    m_collectionTableView->setEditing(!m_collectionTableView->isEditing(), true);
    if (m_collectionTableView->isEditing()) {
        showbottomView();
        m_rightbutton->setText(QStringLiteral("确定"));
    } else {
        hidebottomView();
        m_rightbutton->setText(QStringLiteral("编辑"));
    }
    m_collectionTableView->reloadData();
}

void DidCollectMessageViewController::showbottomView()
{
    m_bottomView->move(0, screenHeight() - kCollectedNavHeight - kCollectedBarHeight);
    m_bottomView->raise();
}

void DidCollectMessageViewController::hidebottomView()
{
    m_bottomView->move(0, screenHeight() + 100);
    // The cancel button is left out because its own action in buttonTap already unchecks it.
    for (int tag : {kSelectAllTag, kDeleteTag, kCancelCollectTag})
        if (QPushButton *b = bottomButton(tag))
            b->setChecked(false);
    // Leaving edit mode forgets the choices, so the next time it starts with no row chosen.
    setAllFlags(false);
    m_dalistArr1.clear();
    m_allselect = false;
    m_collectionTableView->reloadData();
}

// Filling with a size also resizes the list: 13 flags become 10 when 10 rows are left. This keeps
// one flag for every row.
void DidCollectMessageViewController::setAllFlags(bool chosen) { m_selectArr.fill(chosen, m_messageArr.size()); }

void DidCollectMessageViewController::buttonTap(QPushButton *button)
{
    const int tag = platform::ViewTag::tag(button);
    // The button used before is released first. When the same button is tapped twice it is
    // unchecked here and checked again below, so its action runs each time.
    if (QPushButton *last = bottomButton(m_lastIndex + kSelectAllTag); last && last->isChecked())
        last->setChecked(false);
    if (!button->isChecked()) {
        button->setChecked(true);
        m_lastIndex = tag - kSelectAllTag;
    }
    switch (tag) {
    case kSelectAllTag:
        // selectedAll has the last word on this button's check mark. The first tap sets
        // m_allselect and leaves it checked; a second one clears m_allselect and unchecks it,
        // though the code above had just checked it.
        selectedAll(button);
        break;
    case kDeleteTag:
        deletedMessage(button);
        break;
    case kCancelCollectTag:
        canelCollect(button);
        break;
    case kCancelTag:
        // Cancel clears the choices but stays in edit mode; rightbtn is what leaves it.
        m_allselect = false;
        button->setChecked(false);
        setAllFlags(false);
        m_dalistArr1.clear();
        m_collectionTableView->reloadData();
        break;
    default:
        break;
    }
}

void DidCollectMessageViewController::selectedAll(QPushButton *button)
{
    m_allselect = !m_allselect;
    button->setChecked(m_allselect);
    // This overwrites rows chosen one by one, whichever way the switch goes.
    setAllFlags(m_allselect);
    m_collectionTableView->reloadData();
}

void DidCollectMessageViewController::canelCollect(QPushButton *)
{
    changeChosen(QStringLiteral("iscollection"), QStringLiteral("0"), QStringLiteral("取消收藏成功"), QStringLiteral("失败"));
}

void DidCollectMessageViewController::deletedMessage(QPushButton *)
{
    changeChosen(QStringLiteral("isdeleted"), QStringLiteral("1"), QStringLiteral("删除成功"), QStringLiteral("删除失败"));
}

void DidCollectMessageViewController::changeChosen(const QString &key, const QString &value, const QString &successText,
                                                   const QString &failureText)
{
    // The ids of the last change are dropped even if one of the checks below ends the call.
    m_fileIdArr.clear();
    if (!m_collectionTableView->isEditing() || m_messageArr.isEmpty())
        return;
    if (!MailLogin::ensure(this))
        return;
    m_dalistArr1.clear();
    // The chosen mails are collected in list order. value(i) gives false for an index without a
    // flag, so such a row counts as not chosen.
    for (qsizetype i = 0; i < m_messageArr.size(); ++i)
        if (m_selectArr.value(i)) {
            const auto &m = m_messageArr[i];
            m_dalistArr1.append(m);
            m_fileIdArr.append(QVariantMap{{QStringLiteral("fileCode"), m->fileCode()}, {QStringLiteral("fileType"), m->fileType()}});
        }
    // The reply works on this copy, since m_dalistArr1 can be cleared while the request runs, for
    // example by leaving edit mode. So the rows removed later are those that were sent.
    const FileModelList changed = m_dalistArr1;
    QPointer<DidCollectMessageViewController> self(this);
    // An invalid reply leaves the rows and the choices as they are.
    MailRequests::updateFileState(changed, key, value, [self, changed, successText, failureText](const QVariant &reply) {
        if (self && reply.isValid())
            self->afterChange(changed, reply, successText, failureText);
    });
}

void DidCollectMessageViewController::afterChange(const FileModelList &changed, const QVariant &reply,
                                                  const QString &successText, const QString &failureText)
{
    // Any result but 1 counts as failure: the rows and their flags stay, so the user can try again
    // without choosing anew.
    if (JsonValue::intValue(reply.toMap().value(QStringLiteral("result"))) != 1) {
        showTextMessage(failureText);
        return;
    }
    showTextMessage(successText);
    // The rows go with their flags; the flags of the rest are cleared.
    for (qsizetype i = m_messageArr.size() - 1; i >= 0; --i)
        if (changed.contains(m_messageArr[i])) {
            // Going from the last row to the first keeps the indexes still to be visited valid
            // after a removal.
            m_messageArr.removeAt(i);
            if (i < m_selectArr.size())
                m_selectArr.removeAt(i);
        }
    setAllFlags(false);
    m_collectionTableView->reloadData();
}

void DidCollectMessageViewController::_loadData() { loadNewMessageForcollection(); }

void DidCollectMessageViewController::loadNewMessageForcollection()
{
    // A fresh load starts the count again, so the next pull-up asks for page 2.
    m_page = 1;
    if (!MailLogin::ensure(this))
        return;
    QPointer<DidCollectMessageViewController> self(this);
    MailRequests::getFileList(MailRequests::collectedFilter(), m_page, [self](const QVariant &reply) {
        if (!self)
            return;
        // The refresh header is stopped for an invalid reply too; the rows shown before then stay.
        if (auto *header = self->m_collectionTableView ? self->m_collectionTableView->refreshHeader() : nullptr)
            header->endRefreshing();
        if (reply.isValid())
            self->afterLoadMessageForCollection(reply);
    });
}

void DidCollectMessageViewController::loadMoreMessageForcollection()
{
    // A complete list asks no more until its first page is loaded again.
    if (m_collectionTableView && m_collectionTableView->refreshFooter() && m_collectionTableView->refreshFooter()->hasNoMoreData())
        return;
    if (!MailLogin::ensure(this))
        return;
    ++m_page;
    QPointer<DidCollectMessageViewController> self(this);
    MailRequests::getFileList(MailRequests::collectedFilter(), m_page, [self](const QVariant &reply) {
        if (!self)
            return;
        // A failed page just stops the footer. A valid one also tells it the row count, from which
        // it can see that a short page was the last.
        auto *footer = self->m_collectionTableView ? self->m_collectionTableView->refreshFooter() : nullptr;
        if (footer && !reply.isValid())
            footer->endRefreshing();
        else if (footer)
            footer->endRefreshingAfterPage(MailRequests::rows(reply).size(), MailRequests::kPageSize);
        if (reply.isValid())
            self->afterLoadMoreMessageForCollection(reply);
    });
}

void DidCollectMessageViewController::afterLoadMessageForCollection(const QVariant &reply)
{
    m_messageArr = MailRequests::rows(reply);
    // The first page also settles the footer: a short one means there is nothing more to pull,
    // while a full one lets pull-ups ask again.
    if (auto *footer = m_collectionTableView->refreshFooter())
        footer->endRefreshingAfterPage(m_messageArr.size(), MailRequests::kPageSize);
    // The old flags belonged to the old rows, so none of them may carry over to the new list.
    setAllFlags(false);
    m_collectionTableView->reloadData();
}

void DidCollectMessageViewController::afterLoadMoreMessageForCollection(const QVariant &reply)
{
    const FileModelList more = MailRequests::rows(reply);
    if (more.isEmpty())
        return;
    m_messageArr.append(more);
    // New rows come in unchosen and earlier choices keep their index: 10 rows with 2 chosen plus 7
    // more give 17 flags, 2 of them true.
    m_selectArr.append(QList<bool>(more.size(), false));
    m_collectionTableView->reloadData();
}

platform::TableViewCell *DidCollectMessageViewController::cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    auto *cell = qobject_cast<DidCollectionTableViewCell *>(
        table->dequeueReusableCellWithIdentifier(DidCollectionTableViewCell::identifier()));
    if (!cell) {
        cell = new DidCollectionTableViewCell;
        // The choose mark shows the choice; the row keeps no highlight.
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
    }
    // Cells are reused, so the contents are set anew for every row. The index is in range because
    // the row count is the list's size and each change of the list is followed by a reload.
    const auto &m = m_messageArr.at(ip.row);
    cell->setModel(m);
    cell->titleLabel()->setText(JsonValue::text(m->fileTitle()));
    const QString category = JsonValue::text(m->categoryName());
    // The category name serves as the picture's file name; a mail without one gets the general
    // file picture.
    cell->typeImageV()->setPixmap(platform::Images::named(category.isEmpty() ? QStringLiteral("文件.png") : category));
    cell->contentLabel()->setText(MessageListCell::previewText(JsonValue::text(m->fileContent())));
    cell->accessoryImagv()->setVisible(JsonValue::intValue(m->attachmentCount()) >= 1);
    cell->senderLabel()->setText(JsonValue::text(m->senderName()));
    cell->setEditingRow(table->isEditing());
    if (table->isEditing())
        cell->setLeftImageName(m_selectArr.value(ip.row) ? QStringLiteral("user_select.png") : QStringLiteral("user_unselect.png"));
    return cell;
}

int DidCollectMessageViewController::heightForRowAtIndexPath(platform::TableView *, platform::IndexPath)
{
    return DidCollectionTableViewCell::kRowHeight;
}

void DidCollectMessageViewController::didSelectRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    if (ip.row < 0 || ip.row >= m_messageArr.size())
        return;
    // Outside edit mode a tap opens the mail, and the detail screen is given the list's own entry
    // for that row.
    if (!table->isEditing()) {
        auto *detail = new MessageDetailViewController;
        detail->setFileModel(m_messageArr.at(ip.row));
        navigationController()->pushViewController(detail, true);
        return;
    }
    const bool chosen = !m_selectArr.value(ip.row);
    // Writing by index needs a flag for this row, which setAllFlags and the append after a further
    // page provide.
    m_selectArr[ip.row] = chosen;
    // The table may have no cell for the row at hand, so the cast result is tested; the flag is
    // already stored either way.
    if (auto *cell = qobject_cast<DidCollectionTableViewCell *>(table->cellForRowAtIndexPath(ip)))
        cell->setLeftImageName(chosen ? QStringLiteral("user_select.png") : QStringLiteral("user_unselect.png"));
    const bool all = m_selectArr.count(true) == m_messageArr.size();
    // The switch follows the rows: once the last unchosen row is tapped, the next tap on select
    // all clears the choices, and after one row is taken back it chooses all of them again.
    m_allselect = all;
    if (QPushButton *b = bottomButton(kSelectAllTag)) {
        b->setChecked(all);
        m_selectAllNormal = all ? QStringLiteral("全选-点击.png") : QStringLiteral("全选.png");
        setImages(b, m_selectAllNormal, QStringLiteral("全选-点击.png"));
    }
    m_collectionTableView->reloadData();
}

void DidCollectMessageViewController::scrollViewWillEndDragging(platform::ScrollView *scrollView, QPointF, QPoint *)
{
    // Paging takes two steps: the release is noted here, and scrollViewDidEndDecelerating hands
    // over the two loads once the list has come to rest.
    m_paging.letGo(scrollView);
}

void DidCollectMessageViewController::scrollViewDidEndDecelerating(platform::ScrollView *scrollView)
{
    // The first callback reloads from page 1, the second asks for the next page; their order must
    // not be swapped.
    m_paging.cameToRest(scrollView, [this] { loadNewMessageForcollection(); }, [this] { loadMoreMessageForcollection(); });
}
