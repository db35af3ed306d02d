/*
 * Shows a book order as a three-section table inside a scroll view and turns the entered texts
 * into a WeChat payment. A tag ties each text row to its stored text and its field: edits are
 * stored when editing ends, and rebuilt rows are filled from the store. submitOrder checks the
 * required fields, the login and the WeChat app in that order before readytoPay posts the order,
 * whose reply goes to WeixinPay. The invoice choice changes the row count and the table height, so
 * a change needs a reload and then a new layout.
 */
#include "payment/BookOrderViewController.h"

#include "account/LoginViewController.h"
#include "account/OAAcountTool.h"
#include "core/BaseNavigationController.h"
#include "core/WebViewViewController.h"
#include "data/ServerConfig.h"
#include "payment/BookOrderBody.h"
#include "payment/BookOrderRequest.h"
#include "payment/OrderButtonTableViewCell.h"
#include "payment/OrderLabelTableViewCell.h"
#include "payment/OrderReplyHandling.h"
#include "payment/OrderTFTableViewCell.h"
#include "payment/OrderTotalTableViewCell.h"
#include "payment/WeixinPay.h"
#include "shell/AppDelegate.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewTag.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// The values do several jobs: 0 to 4 are the row numbers of section 0, and all six index the
// captions below and the array in fieldForTag. A new tag has to take the same place in each, and
// in storeForTag. InvoHeadTag has its row in section 1.
enum FieldTag { ConsignTag = 0, TeleTag, PostNumTag, AddressTag, MemoTag, InvoHeadTag };
constexpr int kButtonGap = 38;

const char *const kOrderCaptions[] = {"收货人", "手机号码", "邮政编码", "收货地址", "备注", "发票抬头"};
} // namespace

BookOrderViewController::BookOrderViewController(QObject *parent) : BaseViewController(parent) {}

void BookOrderViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    if (navigationController())
        navigationController()->setNavigationBarHidden(false);
    setTitle(QStringLiteral("订单"));
    m_isNeedInvoice = false;

    m_scrollView = new platform::ScrollView(view());
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    m_contentView = new QWidget(m_scrollView->contentView());
    m_contentView->setObjectName(QStringLiteral("contentView"));
    // The zero height here and the button's zero top are placeholders that viewDidLayoutSubviews
    // replaces.
    m_contentView->setGeometry(0, 0, screenWidth(), 0);
    m_tableView = new platform::TableView(m_contentView, platform::TableView::Style::Grouped);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setGeometry(0, 0, screenWidth(), 660);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_orderButton = new QPushButton(QStringLiteral("提交订单"), m_contentView);
    m_orderButton->setObjectName(QStringLiteral("orderButton"));
    m_orderButton->setGeometry(20, 0, screenWidth() - 40, 40);
    m_orderButton->setStyleSheet(QStringLiteral("QPushButton { border-radius: 6px; background: #e8534a; color: white; }"));
    connect(m_orderButton, &QPushButton::clicked, this, [this] { submitOrder(m_orderButton); });

    // One fixed block, moved only by the outer scroll view.
    m_scrollView->setBounces(false);
    m_tableView->setBounces(false);
    m_tableView->setScrollEnabled(false);
    // The reload comes before the layout because numberOfRowsInSection sets m_tbHeight, which the
    // layout reads.
    m_tableView->reloadData();
    // Later size changes of the view reach the layout through this filter.
    view()->installEventFilter(this);
    viewDidLayoutSubviews();
}

bool BookOrderViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == view())
        viewDidLayoutSubviews();
    return BaseViewController::eventFilter(watched, event);
}

void BookOrderViewController::viewDidLayoutSubviews()
{
    // Nothing can be placed until viewDidLoad has created the views.
    if (!m_scrollView)
        return;
    m_scrollView->setGeometry(0, 0, view()->width(), view()->height());
    QRect table = m_tableView->geometry();
    table.setHeight(m_tbHeight);
    m_tableView->setGeometry(table);
    QRect button = m_orderButton->geometry();
    // Positions follow from the table's height. Without an invoice it is 616, so the button starts
    // at 616 + 38 = 654 and the content is 654 + 40 + 38 = 732 high; with one, 660 gives 698 and
    // 776.
    button.moveTop(table.y() + m_tbHeight + kButtonGap);
    m_orderButton->setGeometry(button);
    QRect content = m_contentView->geometry();
    content.setHeight(button.y() + button.height() + kButtonGap);
    m_contentView->setGeometry(content);
    m_scrollView->setContentSize(content.size());
}

QString BookOrderViewController::priceText() const
{
    // One decimal, rounded: 25 gives "25.0" and 25.96 gives "26.0". The price row, the total row,
    // the body and the request all use this text, so they agree. "0.0" without a book is only ever
    // displayed, since readytoPay refuses to order then.
    return QString::asprintf("%.1f", m_bookModel ? double(m_bookModel->presentPrice()) : 0.0);
}

int BookOrderViewController::numberOfRowsInSection(platform::TableView *, int section)
{
    switch (section) {
    case 0:
        return 5;
    case 1:
        // Besides answering the row count this records the table's height; the invoice title row
        // accounts for the 44 points between the two. The table does not scroll, so a height that
        // is too small would cut off its last rows.
        m_tbHeight = m_isNeedInvoice ? 660 : 616;
        return m_isNeedInvoice ? 3 : 2;
    case 2:
        return 4;
    default:
        return 0;
    }
}

std::optional<QString> *BookOrderViewController::storeForTag(int tag)
{
    // The address of the member is returned so that callers can read or replace the stored text;
    // an unknown tag gives null.
    switch (tag) {
    case ConsignTag:
        return &m_consign;
    case TeleTag:
        return &m_tele;
    case PostNumTag:
        return &m_postNum;
    case AddressTag:
        return &m_address;
    case MemoTag:
        return &m_memo;
    case InvoHeadTag:
        return &m_invoHead;
    default:
        return nullptr;
    }
}

QPointer<QLineEdit> *BookOrderViewController::fieldForTag(int tag)
{
    // The result points to the member itself, so textRow can bind it to a new field. textRow uses
    // it unchecked and must be given a valid tag.
    QPointer<QLineEdit> *fields[] = {&m_consiTF, &m_teleTF, &m_postNumTF, &m_addressTF, &m_memoTF, &m_invoHeadTF};
    return tag >= 0 && tag <= InvoHeadTag ? fields[tag] : nullptr;
}

platform::TableViewCell *BookOrderViewController::textRow(platform::TableView *table, int tag)
{
    // The static_cast relies on each cell class having a reuse identifier of its own.
    auto *cell = static_cast<OrderTFTableViewCell *>(table->dequeueReusableCellWithIdentifier(OrderTFTableViewCell::reuseIdentifier()));
    if (!cell)
        cell = new OrderTFTableViewCell;
    QLineEdit *field = cell->textField();
    // A reused cell may come from another row, so its tag, caption, input hints and text are all
    // set again. With an old tag, textFieldEndEditing would store the text under the wrong entry.
    platform::ViewTag::setTag(field, tag);
    cell->setDelegate(this);
    *fieldForTag(tag) = field;
    cell->titleLabel()->setText(QString::fromUtf8(kOrderCaptions[tag]));
    field->setObjectName(QStringLiteral("field%1").arg(tag));
    field->setInputMethodHints(tag == TeleTag      ? Qt::ImhDialableCharactersOnly
                               : tag == PostNumTag ? Qt::ImhDigitsOnly
                                                   : Qt::ImhNone);
    if (tag == InvoHeadTag)
        m_invoHead = QStringLiteral("个人");
    // A rebuilt table shows what was stored, whichever cell a row now gets.
    field->setText(storeForTag(tag)->value_or(QString()));
    return cell;
}

platform::TableViewCell *BookOrderViewController::labelRow(platform::TableView *table, const QString &title,
                                                           const QString &info)
{
    auto *cell = static_cast<OrderLabelTableViewCell *>(
        table->dequeueReusableCellWithIdentifier(OrderLabelTableViewCell::reuseIdentifier()));
    if (!cell)
        cell = new OrderLabelTableViewCell;
    cell->titleLabel()->setText(title);
    cell->infoLabel()->setText(info);
    return cell;
}

platform::TableViewCell *BookOrderViewController::cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    // In this section the row number is the tag.
    if (ip.section == 0)
        return textRow(table, ip.row);
    if (ip.section == 1) {
        if (ip.row == 0)
            return labelRow(table, QStringLiteral("支付方式"), QStringLiteral("微信"));
        if (ip.row == 1) {
            auto *cell = static_cast<OrderButtonTableViewCell *>(
                table->dequeueReusableCellWithIdentifier(OrderButtonTableViewCell::reuseIdentifier()));
            if (!cell)
                cell = new OrderButtonTableViewCell;
            cell->setDelegate(this);
            // Both buttons are set from the one flag, so a reused cell cannot show both or neither
            // as chosen.
            cell->needImageButton()->setChecked(m_isNeedInvoice);
            cell->dontNeedImageButton()->setChecked(!m_isNeedInvoice);
            return cell;
        }
        return textRow(table, InvoHeadTag);
    }
    const QString name = m_bookModel ? m_bookModel->commodityNameString() : QString();
    switch (ip.row) {
    case 0:
        return labelRow(table, QStringLiteral("商品名称"), name);
    case 1:
        return labelRow(table, QStringLiteral("折扣价"), priceText());
    case 2:
        return labelRow(table, QStringLiteral("数量"), QStringLiteral("1"));
    default: {
        auto *cell = static_cast<OrderTotalTableViewCell *>(
            table->dequeueReusableCellWithIdentifier(OrderTotalTableViewCell::reuseIdentifier()));
        if (!cell)
            cell = new OrderTotalTableViewCell;
        // The quantity is fixed at one, so the total is the price itself.
        cell->totalCountLabel()->setText(priceText());
        return cell;
    }
    }
}

void BookOrderViewController::textFieldEndEditing(QLineEdit *textField)
{
    // The entry becomes set even when the text is empty. A memo that was edited and then cleared
    // is therefore sent as an empty "rem", while one never touched is left out.
    if (std::optional<QString> *store = storeForTag(platform::ViewTag::tag(textField)))
        *store = textField->text().isNull() ? QStringLiteral("") : textField->text();
}

void BookOrderViewController::clickNeed(QAbstractButton *)
{
    // What is being typed is stored before the rows are rebuilt from the stored texts.
    endEditing();
    m_isNeedInvoice = true;
    m_tableView->reloadData();
    // The reload has changed m_tbHeight, so the button and the scrollable area move to fit the
    // added row.
    viewDidLayoutSubviews();
}

void BookOrderViewController::clickDontNeed(QAbstractButton *)
{
    // Here the order also protects the reset below: if editing ended after it, the title being
    // typed would be stored again.
    endEditing();
    m_isNeedInvoice = false;
    m_invoHead.reset();
    // The cell may live on for reuse, in which case the guarded pointer would not clear itself and
    // would still lead to a field that is no longer shown.
    m_invoHeadTF = nullptr;
    m_tableView->reloadData();
    viewDidLayoutSubviews();
}

void BookOrderViewController::submitOrder(QPushButton *)
{
    // A tap on the button leaves the field being edited focused: end the editing first so
    // the stored texts are the ones the fields show.
    endEditing();
    // Only these four are required. Memo and invoice title may be empty, and a field whose row was
    // never built counts as missing.
    for (QLineEdit *field : {m_consiTF.data(), m_teleTF.data(), m_postNumTF.data(), m_addressTF.data()}) {
        if (!field || field->text().isEmpty()) {
            (new platform::AlertView(QStringLiteral("请检查填写信息是否完整！"), QString(), nullptr,
                                     QStringLiteral("确定"), {}))
                ->show();
            return;
        }
    }
    // Nothing continues the order after the login, so the user submits again; the stored texts
    // stay in place.
    if (!AppDelegate::shared().logined()) {
        presentViewController(new BaseNavigationController(new LoginViewController), true);
        return;
    }
    // Without the WeChat app no order is posted: the store's own page opens instead, its address
    // taken without a trailing slash.
    if (!WeixinPay::isInstallWeixin()) {
        QString home = ServerConfig::StoreBaseURL();
        if (home.endsWith(QLatin1Char('/')))
            home.chop(1);
        auto *web = new WebViewViewController;
        web->setUrlString(home);
        navigationController()->pushViewController(web, true);
        return;
    }
    readytoPay();
}

void BookOrderViewController::readytoPay()
{
    const QString userCode = OAAcountTool::getOAUserCode();
    if (userCode.isEmpty() || !m_bookModel) {
        // Logged in without a stored user: an order nobody owns is never built.
        presentViewController(new BaseNavigationController(new LoginViewController), true);
        return;
    }
    BookOrderBody body;
    body.uID = userCode;
    body.addr = m_address.value_or(QString());
    body.phn = m_tele.value_or(QString());
    body.rcv = m_consign.value_or(QString());
    body.needInv = m_isNeedInvoice;
    body.cmCode = m_bookModel->commodityCodeString();
    body.price = priceText();
    // The memo is passed on as an optional, not flattened to a text, so that toJson can tell an
    // untouched one from an empty one.
    body.rem = m_memo;
    // The title can be set regardless of the choice, because toJson writes it only when needInv is
    // true.
    body.invTit = m_invoHead.value_or(QString());
    BookOrderRequest request;
    request.totalFee = priceText();
    request.userCode = userCode;
    // The JSON goes inside a single form field as text, next to the plain fields.
    request.bodys = QString::fromUtf8(body.toJson());
    request.detail = m_bookModel->commodityNameString();
    // The reply may come after the screen has been closed; the guarded pointer then drops it and
    // no payment starts.
    QPointer<BookOrderViewController> self(this);
    OrderReplyHandling::post(this, ServerConfig::StoreBaseURL(), BookOrderRequest::path(), request.fields(),
                             QStringLiteral("网络有问题，请稍后再试"), [self](const QVariant &reply) {
                                 if (self)
                                     self->payWithResult(reply);
                             });
}

// The reply is handed on unread: whatever WeixinPay needs for the payment has to be in it.
void BookOrderViewController::payWithResult(const QVariant &reply) { WeixinPay::shareWeixinPay()->jumpToBizPay(reply); }
