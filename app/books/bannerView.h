/*
 * A two-button edit bar and the interface through which it reports clicks; the work of clearing or
 * deleting is left to the delegate.
 */
#pragma once

#include <QPointer>
#include <QWidget>

#include <QAbstractButton>
#include <QPushButton>

class bannerViewDelegate {
public:
    virtual ~bannerViewDelegate() = default;
    virtual void clickAllClearButton(QAbstractButton *button) = 0;
    // Called for the delete button, whatever the name suggests.
    virtual void clickDelegateButton(QAbstractButton *button) = 0;
};

// The edit bar of "我的": clear everything listed, or delete the selected rows.
class bannerView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 49;
    explicit bannerView(QWidget *parent = nullptr);

    // The bar does not own the delegate, which must outlive it or be reset to null.
    void setDelegate(bannerViewDelegate *delegate) { m_delegate = delegate; }
    QPushButton *clearAllButton() const { return m_clearAllButton; }
    QPushButton *deleteButton() const { return m_deleteButton; }
    void clickAllClear();
    void clickDelete();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<QPushButton> m_clearAllButton;
    QPointer<QPushButton> m_deleteButton;
    bannerViewDelegate *m_delegate = nullptr;
};
