#pragma once

#include "core/BaseViewController.h"
#include "model/BookModel.h"
#include "payment/OrderButtonTableViewCellDelegate.h"
#include "payment/OrderTFTableViewCellDelegate.h"

#include "platform/ui/TableView.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVariant>
#include <memory>
#include <optional>


namespace platform {
class ScrollView;
}

// The book order form ("订单"): receiver, phone, post code, address and an optional memo,
// the invoice choice, the goods. The order button ends editing first, so every field's
// text is stored before the form is checked and the order built from the stored texts;
// then an incomplete form alerts, a logged-out user gets the login screen, a phone without
// WeChat the store's home page, and otherwise the unpaid order goes to the store and its
// reply to WeChat Pay. One copy of one commodity at its discounted price.
class BookOrderViewController : public BaseViewController,
                                public platform::TableViewDataSource,
                                public platform::TableViewDelegate,
                                public OrderTFTableViewCellDelegate,
                                public OrderButtonTableViewCellDelegate {
    Q_OBJECT
public:
    explicit BookOrderViewController(QObject *parent = nullptr);

    void setBookModel(const std::shared_ptr<BookModel> &model) { m_bookModel = model; }
    std::shared_ptr<BookModel> bookModel() const { return m_bookModel; }

    void submitOrder(QPushButton *sender);
    void readytoPay();
    void payWithResult(const QVariant &reply);
    void textFieldEndEditing(QLineEdit *textField) override;
    void clickNeed(QAbstractButton *sender) override;
    void clickDontNeed(QAbstractButton *sender) override;
    // Places the order button under the form and sizes the scrolled content to both.
    void viewDidLayoutSubviews();

    // "%.1f" of the discounted price: unit price, goods total and order total alike.
    QString priceText() const;

    bool isNeedInvoice() const { return m_isNeedInvoice; }
    int tbHeight() const { return m_tbHeight; }
    std::optional<QString> consign() const { return m_consign; }
    std::optional<QString> tele() const { return m_tele; }
    std::optional<QString> postNum() const { return m_postNum; }
    std::optional<QString> address() const { return m_address; }
    std::optional<QString> memo() const { return m_memo; }
    std::optional<QString> invoHead() const { return m_invoHead; }

    platform::ScrollView *scrollView() const { return m_scrollView; }
    QWidget *contentView() const { return m_contentView; }
    platform::TableView *tableView() const { return m_tableView; }
    QPushButton *orderButton() const { return m_orderButton; }
    QLineEdit *consiTF() const { return m_consiTF; }
    QLineEdit *teleTF() const { return m_teleTF; }
    QLineEdit *postNumTF() const { return m_postNumTF; }
    QLineEdit *addressTF() const { return m_addressTF; }
    QLineEdit *memoTF() const { return m_memoTF; }
    QLineEdit *invoHeadTF() const { return m_invoHeadTF; }

    int numberOfSectionsInTableView(platform::TableView *) override { return 3; }
    int numberOfRowsInSection(platform::TableView *table, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;
    int heightForRowAtIndexPath(platform::TableView *, platform::IndexPath) override { return 44; }
    int heightForHeaderInSection(platform::TableView *, int) override { return 44; }

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    platform::TableViewCell *textRow(platform::TableView *table, int tag);
    platform::TableViewCell *labelRow(platform::TableView *table, const QString &title, const QString &info);
    std::optional<QString> *storeForTag(int tag);
    QPointer<QLineEdit> *fieldForTag(int tag);

    std::shared_ptr<BookModel> m_bookModel;
    bool m_isNeedInvoice = false;
    std::optional<QString> m_consign, m_tele, m_postNum, m_address, m_memo, m_invoHead;
    int m_tbHeight = 0;
    QPointer<QLineEdit> m_consiTF, m_teleTF, m_postNumTF, m_addressTF, m_memoTF, m_invoHeadTF;
    QPointer<platform::ScrollView> m_scrollView;
    QPointer<QWidget> m_contentView;
    QPointer<platform::TableView> m_tableView;
    QPointer<QPushButton> m_orderButton;
};
