/*
 * Drives the book order form with clicks and keys, then compares what the form shows with the
 * order that reaches the test server. A test opens the form through the book detail's buy button,
 * fills it, and taps the order button while the event loop keeps running. The order travels as a
 * form post with JSON text in one field, and that text is parsed back for the checks. Requests add
 * up within a test, so helpers compare counts instead of expecting the first one. Tests that open
 * several forms close each before the next, with alerts dismissed first.
 */
#include "PaymentScreenTest.h"

#include "account/LoginViewController.h"
#include "books/BookDetailViewController.h"
#include "core/WebViewViewController.h"
#include "payment/BookOrderViewController.h"
#include "payment/OrderButtonTableViewCell.h"
#include "payment/OrderLabelTableViewCell.h"
#include "payment/OrderTFTableViewCell.h"
#include "payment/OrderTotalTableViewCell.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace {

namespace PayEndpoints = devserver::PayEndpoints;
using testsupport::ScreenDriver;

// The price is passed as a number, while the form and the order are expected to carry it as text
// with one decimal: 30 becomes "30.0" and 29.9f becomes "29.9".
std::shared_ptr<BookModel> book(float price)
{
    auto model = std::make_shared<BookModel>();
    model->setCommodityCodeString("SP0042");
    model->setCommodityNameString("安全教育读本");
    model->setPresentPrice(price);
    return model;
}

class BookOrderViewControllerTest : public PaymentScreenTest {
protected:
    // The order form as the book detail opens it: pushed on the detail's stack.
    BookOrderViewController *open(float price = 30)
    {
        auto *detail = new BookDetailViewController;
        detail->setBookModel(book(price));
        presentScreen(detail);
        ScreenDriver::tap(detail->buyButton());
        ScreenDriver::settle();
        // The cast gives null when another screen is on top. EXPECT records that and goes on,
        // because the ASSERT macros return void and cannot be used in a function that returns a
        // pointer.
        auto *form = dynamic_cast<BookOrderViewController *>(ScreenDriver::visibleScreen());
        EXPECT_NE(form, nullptr);
        if (form) {
            // Sharing the detail's navigation controller shows that the form was pushed and not
            // presented on its own; sharing the model shows that it orders the very book the
            // detail displayed.
            EXPECT_EQ(form->navigationController(), detail->navigationController());
            EXPECT_EQ(form->bookModel(), detail->bookModel());
        }
        // Qt gives keyboard focus to a widget in the active window, and both the typed keys and
        // the hasFocus() check depend on that.
        ScreenDriver::activateWindow();
        return form;
    }
    // Dismisses from the host, so the detail and the form pushed on it go away together. Call it
    // between rounds of a loop, otherwise the next open() would present its detail over the old
    // screens.
    void close()
    {
        host->dismissViewControllerAnimated(false);
        ScreenDriver::settle();
        clock->advance(2000);
    }
    // A person's typing: a click into the field (the field before it ends editing), then keys.
    static void typeInto(QLineEdit *field, const QString &text)
    {
        ScreenDriver::click(field);
        ScreenDriver::typeKeys(text);
    }
    // Selects everything and deletes it with one key press. QLineEdit reports this as an edit by
    // the user, which clear() or setText() would not do. The field keeps the focus afterwards, so
    // a caller may go on typing without another click.
    static void clearByKeys(QLineEdit *field)
    {
        ScreenDriver::click(field);
        field->selectAll();
        ScreenDriver::pressKey(Qt::Key_Backspace);
    }
    // Fills the four fields the form insists on and leaves the memo alone. The address comes last,
    // so it is still being edited when this returns.
    static void fillRequired(BookOrderViewController *form, const QString &address = "西湖区文三路1号")
    {
        typeInto(form->consiTF(), "王家长");
        typeInto(form->teleTF(), "13800000000");
        typeInto(form->postNumTF(), "310000");
        typeInto(form->addressTF(), address);
    }
    // Turns a row into "title=value" text, so that a whole table can be compared as a list of
    // strings. A null cell fails every cast and ends at "(no cell)", just as a cell of another
    // type does, which makes a missing row show up in the comparison instead of crashing.
    static QString cellText(BookOrderViewController *form, platform::IndexPath ip)
    {
        platform::TableViewCell *cell = form->tableView()->cellForRowAtIndexPath(ip);
        if (auto *label = dynamic_cast<OrderLabelTableViewCell *>(cell))
            return label->titleLabel()->text() + "=" + label->infoLabel()->text();
        if (auto *text = dynamic_cast<OrderTFTableViewCell *>(cell))
            return text->titleLabel()->text() + "=" + text->textField()->text();
        if (auto *total = dynamic_cast<OrderTotalTableViewCell *>(cell))
            return "total=" + total->totalCountLabel()->text();
        if (dynamic_cast<OrderButtonTableViewCell *>(cell))
            return "invoice";
        return "(no cell)";
    }
    // Looks the cell up anew on each call. An invoice choice rebuilds the rows, so a pointer kept
    // from before a click may no longer be the cell on screen. The result is null when row 1 of
    // section 1 holds another kind of cell.
    static OrderButtonTableViewCell *invoiceCell(BookOrderViewController *form)
    {
        return dynamic_cast<OrderButtonTableViewCell *>(form->tableView()->cellForRowAtIndexPath({1, 1}));
    }
    // Scrolls the form to its end, as a person must to reach the order button, and taps it.
    static void tapOrder(BookOrderViewController *form)
    {
        form->scrollView()->setContentOffset(form->scrollView()->maximumOffset());
        // The scrolling has to take effect before the click, which is aimed at the button's place
        // on screen.
        ScreenDriver::settle();
        ScreenDriver::click(form->orderButton());
    }
    // Taps the order button and answers the body of the order it sent (empty when none went out).
    QJsonObject orderAndTakeBody(BookOrderViewController *form)
    {
        // Counted before the tap, so that an order from an earlier round is not mistaken for this
        // one. With two orders already received, the wait below ends when a third arrives.
        const int before = requestsTo(PayEndpoints::kBookOrderRole, PayEndpoints::kBookOrder).size();
        // The overlay is up from the tap until the order's answer, which may come while the
        // tap's events are still being handled: it is looked for at every turn of the loop.
        overlayAtTap = false;
        // With an interval of 0 the timer fires on every turn of the event loop. It is local, so
        // the watching ends on both ways out of this method, and its lambda cannot run after the
        // locals it refers to are gone.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] { overlayAtTap = overlayAtTap || toasts().contains("正在调起微信支付"); });
        watch.start(0);
        tapOrder(form);
        if (!testsupport::waitFor([&] { return requestsTo(PayEndpoints::kBookOrderRole, PayEndpoints::kBookOrder).size() > before; }))
            return {};
        // The wait has proved that a newer request exists, so last() is valid and is the order
        // just sent. Text that does not parse to a JSON object gives an empty object, which
        // callers treat the same way as no order at all.
        const QString bodys = requestsTo(PayEndpoints::kBookOrderRole, PayEndpoints::kBookOrder).last().form.value("bodys").toString();
        return QJsonDocument::fromJson(bodys.toUtf8()).object();
    }
    // Reset by each orderAndTakeBody() call, so it speaks for the latest order alone. Once the
    // overlay has been seen it stays true until the next call.
    bool overlayAtTap = false;
    // Takes the first visible alert, whatever its title, and joins title, message and buttons with
    // bars. An alert with a title, no message and one button therefore reads "title||button". It
    // is dismissed before returning so that it cannot be found again in the next round.
    QString takeTitledAlert()
    {
        for (auto *a : platform::AlertView::visibleAlerts()) {
            const QString t = a->title() + "|" + a->message() + "|" + a->buttonTitles().join(",");
            a->dismissWithClickedButtonIndex(0, false);
            ScreenDriver::settle();
            return t;
        }
        return {};
    }
};

TEST_F(BookOrderViewControllerTest, TheFormShowsItsRowsAndMakesRoomForTheInvoiceHead)
{
    auto *form = open(30);
    EXPECT_EQ(form->title(), "订单");
    EXPECT_TRUE(form->navigationController()->isNavigationBarHidden() == false);
    auto *table = form->tableView();
    ASSERT_EQ(table->numberOfSections(), 3);
    EXPECT_EQ(table->numberOfRowsInSection(0), 5);
    EXPECT_EQ(table->numberOfRowsInSection(1), 2);
    EXPECT_EQ(table->numberOfRowsInSection(2), 4);
    // The rows of the three sections in one list: 5 + 2 + 4 = 11 entries. The invoice row shows
    // pictures and fixed words, so it is represented by its kind alone.
    const QStringList expected{"收货人=", "手机号码=", "邮政编码=", "收货地址=", "备注=",
                               "支付方式=微信", "invoice",
                               "商品名称=安全教育读本", "折扣价=30.0", "数量=1", "total=30.0"};
    QStringList shown;
    for (int s = 0; s < 3; ++s)
        for (int r = 0; r < table->numberOfRowsInSection(s); ++r)
            shown << cellText(form, {s, r});
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(form->teleTF()->inputMethodHints(), Qt::ImhDialableCharactersOnly) << "a phone pad";
    EXPECT_EQ(form->postNumTF()->inputMethodHints(), Qt::ImhDigitsOnly) << "a number pad";
    // The table does not scroll by itself. Its rows must all fit into the height reserved for it,
    // and the scroll view around it does the moving.
    EXPECT_FALSE(table->bounces());
    EXPECT_FALSE(table->isScrollEnabled());
    EXPECT_FALSE(form->scrollView()->bounces());
    ASSERT_NE(invoiceCell(form), nullptr);
    EXPECT_TRUE(invoiceCell(form)->dontNeedImageButton()->isChecked());
    EXPECT_FALSE(invoiceCell(form)->needImageButton()->isChecked());

    // The layout: the button 38 under the reserved height, the content 38 under the button.
    const auto checkLayout = [form](int tbHeight) {
        EXPECT_EQ(form->tbHeight(), tbHeight);
        EXPECT_EQ(form->scrollView()->geometry(), form->view()->rect());
        EXPECT_EQ(form->orderButton()->y(), form->tableView()->y() + tbHeight + 38);
        // QRect::bottom() is the last row inside the rectangle, hence the + 1. A button at y 10
        // with a height of 40 has bottom() 49, its lower edge is 50, and the content would end at
        // 88.
        EXPECT_EQ(form->contentView()->height(), form->orderButton()->geometry().bottom() + 1 + 38);
        EXPECT_EQ(form->scrollView()->contentSize(), form->contentView()->size());
    };
    checkLayout(616);
    const int buttonY = form->orderButton()->y();

    ScreenDriver::click(invoiceCell(form)->needButton());
    ScreenDriver::settle();
    EXPECT_TRUE(form->isNeedInvoice());
    EXPECT_EQ(table->numberOfRowsInSection(1), 3);
    EXPECT_EQ(cellText(form, {1, 2}), "发票抬头=个人");
    EXPECT_TRUE(invoiceCell(form)->needImageButton()->isChecked());
    EXPECT_FALSE(invoiceCell(form)->dontNeedImageButton()->isChecked());
    // The invoice head is one more row of 44, so the reserved height grows from 616 to 660 and the
    // order button moves down by the same 44.
    checkLayout(660);
    EXPECT_EQ(form->orderButton()->y(), buttonY + 44);

    // The way back goes through the round mark, while the way in went through the words. The extra
    // row and its height must both be given up again.
    ScreenDriver::click(invoiceCell(form)->dontNeedImageButton());
    ScreenDriver::settle();
    EXPECT_FALSE(form->isNeedInvoice());
    EXPECT_EQ(table->numberOfRowsInSection(1), 2);
    checkLayout(616);
}

// The invoice choices are pictures only: whichever is chosen, the window draws nothing around
// a round mark's picture, chosen or not (no box behind it).
TEST_F(BookOrderViewControllerTest, NothingIsDrawnBehindTheChosenInvoiceMark)
{
    auto *form = open(30);
    ASSERT_NE(invoiceCell(form), nullptr);
    // The pixels the window draws around the mark's picture (3 points out from the button)
    // that differ from the row's ground.
    const auto drawnAround = [](QPushButton *mark) {
        // Everything is measured in window coordinates and grabbed from the window, so that
        // whatever the button's parents paint around it is caught too.
        QWidget *window = mark->window();
        const QRect button(mark->mapTo(window, QPoint(0, 0)), mark->size());
        QRect picture(QPoint(0, 0), mark->iconSize());
        // The picture is taken to sit in the middle of the button; its own pixels are left out of
        // the count further down.
        picture.moveCenter(button.center());
        const QRect area = button.adjusted(-3, -3, 3, 3);
        const QImage shot = window->grab(area).toImage();
        // The corner of the grabbed area lies 3 points outside the button, so its colour stands
        // for the row's ground.
        const QColor ground = shot.pixelColor(0, 0);
        int drawn = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                // A channel may differ by up to 8 before a pixel counts as drawn. On a ground of
                // 250, a value of 242 is still ground and 241 is not.
                const bool off = qAbs(c.red() - ground.red()) > 8 || qAbs(c.green() - ground.green()) > 8
                                 || qAbs(c.blue() - ground.blue()) > 8;
                // The condition adds 1 or 0. Image positions are moved by the area's top left
                // corner to compare them with the picture's place in the window, which takes one
                // image pixel as one point.
                drawn += off && !picture.contains(area.topLeft() + QPoint(x, y));
            }
        return drawn;
    };
    struct Step {
        const char *name;
        std::function<QPushButton *(OrderButtonTableViewCell *)> tap; // none: as the form opens
        bool needChosen;
    };
    // The steps run on one form and build on each other. The expected choice alternates, so every
    // tap really changes it, and each of the four click targets is used once. The member function
    // pointers are called with the cell as their object.
    const QList<Step> steps{
        {"不需要 as the form opens", {}, false},
        {"需要 by its words", &OrderButtonTableViewCell::needButton, true},
        {"不需要 by its mark", &OrderButtonTableViewCell::dontNeedImageButton, false},
        {"需要 by its mark", &OrderButtonTableViewCell::needImageButton, true},
        {"不需要 by its words", &OrderButtonTableViewCell::dontNeedButton, false},
    };
    for (const Step &step : steps) {
        if (step.tap) {
            ScreenDriver::click(step.tap(invoiceCell(form)));
            ScreenDriver::settle();
        }
        // Fetched again after the click, so that the buttons examined belong to the row as it is
        // now displayed.
        OrderButtonTableViewCell *cell = invoiceCell(form);
        ASSERT_NE(cell, nullptr) << step.name;
        EXPECT_EQ(form->isNeedInvoice(), step.needChosen) << step.name;
        EXPECT_EQ(drawnAround(cell->needImageButton()), 0) << step.name << ": around the mark of 需要";
        EXPECT_EQ(drawnAround(cell->dontNeedImageButton()), 0) << step.name << ": around the mark of 不需要";
    }
}

TEST_F(BookOrderViewControllerTest, TheOrderCarriesWhatTheFieldsShowEvenWhileOneIsBeingEdited)
{
    logIn("U300");
    auto *form = open(30);
    typeInto(form->consiTF(), "王家长");
    typeInto(form->teleTF(), "13800000000");
    typeInto(form->postNumTF(), "310000");
    // A very long address, still being typed when the button is tapped: nothing has ended
    // its editing, so only the form itself can store it before the order is built.
    const QString address = QString("西湖区文三路一号").repeated(40);
    // The address is 8 characters repeated 40 times, 320 in all, and the order must carry it
    // without cutting it.
    typeInto(form->addressTF(), address);
    // Guards the premise of the test. Had the field lost the focus, the end of editing could have
    // stored the text and the result would prove nothing about the tap.
    ASSERT_TRUE(form->addressTF()->hasFocus());
    const QJsonObject body = orderAndTakeBody(form);
    ASSERT_FALSE(body.isEmpty()) << "no order went out";
    EXPECT_EQ(body.value("addr").toString(), address);
    EXPECT_EQ(body.value("rcv").toString(), "王家长");
    EXPECT_EQ(body.value("phn").toString(), "13800000000");
    EXPECT_EQ(body.value("uID").toString(), "U300");
    EXPECT_EQ(body.value("needInv").toString(), "0");
    // Values that do not apply are left out as keys and are not sent as empty text.
    EXPECT_FALSE(body.contains("invTit"));
    EXPECT_FALSE(body.contains("rem"));
    // Prices and count travel as text. With a count of 1 the line's price equals the unit price.
    const QJsonObject goods{{"cmCode", "SP0042"}, {"uPrices", "30.0"}, {"count", "1"}, {"cPrice", "30.0"}};
    EXPECT_EQ(body.value("cmdts").toArray(), QJsonArray{goods});
    // QJsonObject returns its keys sorted, so the expected list is alphabetical. Comparing the
    // full list also catches a key that should not be there.
    EXPECT_EQ(body.keys(), (QStringList{"addr", "cmdts", "needInv", "phn", "rcv", "uID"})) << "the post code goes nowhere";

    const devserver::Request order = requestsTo(PayEndpoints::kBookOrderRole, PayEndpoints::kBookOrder).last();
    EXPECT_EQ(order.method, "POST");
    EXPECT_EQ(order.form.value("totalFee"), "30.0");
    EXPECT_EQ(order.form.value("userCode"), "U300");
    EXPECT_EQ(order.form.value("detail"), "安全教育读本");
    EXPECT_FALSE(order.form.value("bodys").toString().contains("310000"));
    EXPECT_TRUE(order.form.value("bodys").toString().contains("\n    \"addr\"")) << "pretty-printed";
    // The four are the fee, the user code, the detail and the JSON body, so a field added to the
    // post makes this fail.
    EXPECT_EQ(order.form.size(), 4);
    EXPECT_TRUE(overlayAtTap);
    EXPECT_EQ(waitForPayResult(), "支付成功");
    EXPECT_EQ(requestsTo(PayEndpoints::kGatewayRole, PayEndpoints::kGatewayPay).size(), 1) << "one pay request and nothing else";
    EXPECT_EQ(form->address(), address);
}

// An invoice title is sent just when an invoice is wanted. A memo is sent once something has been
// typed into it, and it stays in the order as empty text if it is cleared later.
TEST_F(BookOrderViewControllerTest, MemoAndInvoiceHeadFollowTheirPresenceRules)
{
    logIn("U301");
    struct Case {
        const char *name;
        std::function<void(BookOrderViewControllerTest *, BookOrderViewController *)> steps;
        const char *needInv;
        // For both optionals, no value means that the key must be absent, while an empty string
        // means that it must be present and empty.
        std::optional<QString> invTit;
        std::optional<QString> rem;
    };
    // Settles after the click because the rows are rebuilt; the steps that follow ask the form for
    // its fields again. The fixture parameter is there to fit the type of Case::steps.
    const auto need = [](BookOrderViewControllerTest *t, BookOrderViewController *f) {
        ScreenDriver::click(invoiceCell(f)->needButton());
        ScreenDriver::settle();
    };
    const auto dontNeed = [](BookOrderViewControllerTest *t, BookOrderViewController *f) {
        ScreenDriver::click(invoiceCell(f)->dontNeedButton());
        ScreenDriver::settle();
    };
    const QList<Case> cases{
        {"no invoice, memo never typed", [](auto *, auto *) {}, "0", std::nullopt, std::nullopt},
        {"memo typed", [](auto *, auto *f) { typeInto(f->memoTF(), "放门卫室"); }, "0", std::nullopt, "放门卫室"},
        {"memo typed then cleared", [](auto *, auto *f) {
             typeInto(f->memoTF(), "放门卫室");
             // Typing nothing still clicks the receiver field, which ends the memo's editing with
             // text in it. Clearing the memo is then a second, separate edit, and the receiver's
             // name stays as it was.
             typeInto(f->consiTF(), "");
             clearByKeys(f->memoTF());
         }, "0", std::nullopt, ""},
        {"invoice, head untouched", need, "1", "个人", std::nullopt},
        {"invoice, head edited", [need](auto *t, auto *f) {
             need(t, f);
             clearByKeys(f->invoHeadTF());
             // Goes into the invoice head without a click, since clearing by keys left the focus
             // there.
             ScreenDriver::typeKeys("西湖小学");
         }, "1", "西湖小学", std::nullopt},
        {"invoice on, head edited, off and on again", [need, dontNeed](auto *t, auto *f) {
             need(t, f);
             typeInto(f->invoHeadTF(), "学校");
             dontNeed(t, f);
             // Turning the invoice off discards the edited head altogether, so turning it on again
             // starts from the default text and not from what was typed.
             EXPECT_FALSE(f->invoHead().has_value());
             need(t, f);
             EXPECT_EQ(f->invoHeadTF()->text(), "个人");
         }, "1", "个人", std::nullopt},
        {"invoice on then off", [need, dontNeed](auto *t, auto *f) {
             need(t, f);
             dontNeed(t, f);
         }, "0", std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A float cannot hold 29.9 exactly, so this price also shows that the text in the order is
        // rounded to one decimal.
        auto *form = open(29.9f);
        fillRequired(form);
        c.steps(this, form);
        // What was typed survives the rebuilt rows of an invoice choice.
        EXPECT_EQ(form->consiTF()->text(), "王家长");
        const QJsonObject body = orderAndTakeBody(form);
        ASSERT_FALSE(body.isEmpty());
        EXPECT_EQ(body.value("needInv").toString(), c.needInv);
        EXPECT_EQ(body.contains("invTit"), c.invTit.has_value());
        if (c.invTit) {
            EXPECT_EQ(body.value("invTit").toString(), *c.invTit);
        }
        EXPECT_EQ(body.contains("rem"), c.rem.has_value());
        if (c.rem) {
            EXPECT_EQ(body.value("rem").toString(), *c.rem);
        }
        EXPECT_EQ(body.value("addr").toString(), "西湖区文三路1号");
        EXPECT_EQ(body.value("cmdts").toArray().first().toObject().value("uPrices").toString(), "29.9");
        EXPECT_EQ(waitForPayResult(), "支付成功");
        // The alert goes before the screens do, so the next round begins with neither an old
        // result nor an old form.
        alertTitled("支付结果")->dismissWithClickedButtonIndex(0, false);
        close();
    }
}

TEST_F(BookOrderViewControllerTest, AnIncompleteFormAlertsAndSendsNothing)
{
    logIn("U302");
    struct Case {
        const char *name;
        int emptyTag;
    };
    const QList<Case> cases{{"no receiver", 0}, {"no phone", 1}, {"no post code", 2}, {"no address", 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *form = open();
        // The order must match the emptyTag values in the cases, because the loop uses the index
        // to decide which field to leave empty.
        QLineEdit *fields[] = {form->consiTF(), form->teleTF(), form->postNumTF(), form->addressTF()};
        for (int tag = 0; tag < 4; ++tag)
            if (tag != c.emptyTag)
                typeInto(fields[tag], "填好的内容");
        // Memo and invoice head filled do not make up for a required field.
        typeInto(form->memoTF(), "备注");
        ScreenDriver::click(invoiceCell(form)->needButton());
        ScreenDriver::settle();
        tapOrder(form);
        EXPECT_EQ(takeTitledAlert(), "请检查填写信息是否完整！||确定");
        close();
    }
    // That nothing was sent cannot be waited for, so a late request gets a little time to appear.
    // The check comes after the loop and covers all four rounds.
    testsupport::settle(100);
    EXPECT_TRUE(requestsTo(PayEndpoints::kBookOrderRole, PayEndpoints::kBookOrder).isEmpty());
}

TEST_F(BookOrderViewControllerTest, WithoutAUserWeChatOrAReplyNothingIsPaid)
{
    struct Case {
        const char *name;
        std::function<void()> setUp;
        std::function<bool()> shown;
    };
    // Each case pairs a state with the screen that must come up instead of a payment. In the
    // second one the login flag is set but no user is stored, which shows that the flag alone is
    // not enough to order.
    const QList<Case> cases{
        {"logged out", [] {}, [] { return dynamic_cast<LoginViewController *>(ScreenDriver::visibleScreen()) != nullptr; }},
        {"logged in without a stored user", [] { platform::UserDefaults::standardUserDefaults().setBool(true, "loginState"); },
         [] { return dynamic_cast<LoginViewController *>(ScreenDriver::visibleScreen()) != nullptr; }},
        {"WeChat missing", [] {
             logIn("U303");
             platform::WXApi::setInstalled(false);
         }, [] {
             auto *web = dynamic_cast<WebViewViewController *>(ScreenDriver::visibleScreen());
             // The expected address is the store's base URL without its last character.
             QString home = ServerConfig::StoreBaseURL();
             home.chop(1);
             return web && web->urlString() == home;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The defaults and the installed flag are shared state that outlives a round, so each
        // round first clears what the one before it set up. The case's own set-up must therefore
        // come after these lines.
        platform::UserDefaults::standardUserDefaults().removeObjectForKey("loginState");
        platform::UserDefaults::standardUserDefaults().removeObjectForKey("OAUserDic");
        platform::WXApi::setInstalled(true);
        c.setUp();
        auto *form = open();
        fillRequired(form);
        tapOrder(form);
        EXPECT_TRUE(testsupport::waitFor(c.shown));
        close();
    }
    EXPECT_TRUE(requestsTo(PayEndpoints::kBookOrderRole, PayEndpoints::kBookOrder).isEmpty());
    EXPECT_TRUE(requestsTo(PayEndpoints::kGatewayRole, PayEndpoints::kGatewayPay).isEmpty());
}

TEST_F(BookOrderViewControllerTest, AFailedOrderKeepsTheFormForAnotherTap)
{
    logIn("U304");
    // One form serves all the failures and the final success, since the point is that nothing has
    // to be typed again.
    auto *form = open();
    fillRequired(form);
    struct Case {
        const char *name;
        devserver::Reply reply;
    };
    // Three ways to fail: no reply at all, a reply that is not JSON, and valid JSON that is an
    // array where an object is expected. All of them must lead to the same toast.
    const QList<Case> cases{
        {"no answer", devserver::Reply::drop()},
        {"not JSON", devserver::Reply::raw("<html>502</html>", "text/html", 502)},
        {"an array", devserver::Reply::json(QVariantList{1, 2})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server().setReply(PayEndpoints::kBookOrderRole, "POST", PayEndpoints::kBookOrder, c.reply);
        tapOrder(form);
        EXPECT_TRUE(waitForToast("网络有问题，请稍后再试"));
        EXPECT_FALSE(toasts().contains("正在调起微信支付"));
        // Moved on before the next round, which waits for the very same toast text.
        clock->advance(2000);
    }
    EXPECT_TRUE(requestsTo(PayEndpoints::kGatewayRole, PayEndpoints::kGatewayPay).isEmpty());
    EXPECT_EQ(form->addressTF()->text(), "西湖区文三路1号");
    // Removes the replies set above, so that the server answers in its normal way and the same
    // form can complete its order.
    server().clearOverrides();
    const QJsonObject body = orderAndTakeBody(form);
    EXPECT_EQ(body.value("rcv").toString(), "王家长");
    EXPECT_EQ(waitForPayResult(), "支付成功");
}

} // namespace
