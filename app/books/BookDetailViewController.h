#pragma once

#include "core/BaseViewController.h"
#include "model/BookModel.h"

#include <QLabel>
#include <QPushButton>
#include <QPointer>
#include <memory>


// The book detail: the commodity's name and discounted price and a buy button that pushes
// the order form for it on this screen's stack.
class BookDetailViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit BookDetailViewController(QObject *parent = nullptr);

    void setBookModel(const std::shared_ptr<BookModel> &model) { m_bookModel = model; }
    std::shared_ptr<BookModel> bookModel() const { return m_bookModel; }
    void buy();

    QLabel *nameLabel() const { return m_nameLabel; }
    QLabel *priceLabel() const { return m_priceLabel; }
    QPushButton *buyButton() const { return m_buyButton; }

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<BookModel> m_bookModel;
    QPointer<QLabel> m_nameLabel;
    QPointer<QLabel> m_priceLabel;
    QPointer<QPushButton> m_buyButton;
};
