#pragma once

#include "model/BookListenModel.h"

#include "platform/ui/TableViewCell.h"

#include <QList>
#include <QPointer>
#include <memory>

#include <QLabel>
#include <QPushButton>
#include "platform/ui/ImageView.h"

class BookColumnTableViewCellDelegate {
public:
    virtual ~BookColumnTableViewCellDelegate() = default;
    virtual void clickIVWithBookCode(const QString &bookCode) = 0;
    // "bestSeller" or "newPublisher".
    virtual void clickMoreButtonWithBookCate(const QString &name) = 0;
};

// A row of the audio-book home (reuse identifier "column"): a title with a coloured bar,
// the covers of the first three books of its list and a more button. The best-seller row
// is the one titled "畅销排行"; any other title shows the layout's ("新书上架"), so a cell
// reused from the best-seller row does not keep that row's title and colours.
class BookColumnTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static QString reuseIdentifier() { return QStringLiteral("column"); }
    static QString bestSellerTitle() { return QStringLiteral("畅销排行"); }
    static QString layoutTitle() { return QStringLiteral("新书上架"); }

    explicit BookColumnTableViewCell(QWidget *parent = nullptr);

    void setTitleText(const QString &text);
    QString titleText() const { return m_titleText; }
    // Keeps the list; a non-empty one loads the first three covers and makes them tappable.
    void setModelArray(const QList<std::shared_ptr<BookListenModel>> &books);
    void setDelegate(BookColumnTableViewCellDelegate *delegate) { m_delegate = delegate; }

    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *rectImageView() const { return m_rectImageView; }
    platform::ImageView *iv(int i) const { return m_ivs.value(i); }
    QPushButton *moreButton() const { return m_moreButton; }

    void clickIV(int i);
    void clickMore();

protected:
    void layoutSubviews() override;

private:
    QPointer<QLabel> m_titleLabel;
    QPointer<QLabel> m_rectImageView;
    QList<platform::ImageView *> m_ivs;
    QPointer<QPushButton> m_moreButton;
    QString m_titleText;
    QList<std::shared_ptr<BookListenModel>> m_modelArray;
    BookColumnTableViewCellDelegate *m_delegate = nullptr;
    bool m_tappable = false;
};
