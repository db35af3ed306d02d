/*
 * Declares the bar and the interface through which it reports presses. The bar keeps the button
 * states itself and leaves the action to whoever implements the delegate.
 */
#pragma once

#include <QPointer>
#include <QWidget>

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>

// Receives the presses, with the pressed button as sender. The methods are pure virtual, so an
// implementer has to supply all four.
class BookNavigationViewDelegate {
public:
    virtual ~BookNavigationViewDelegate() = default;
    virtual void clickBackButton(QAbstractButton *sender) = 0;
    virtual void clickTimeButton(QAbstractButton *sender) = 0;
    virtual void clickFontButton(QAbstractButton *sender) = 0;
    virtual void clickCatelogueButton(QAbstractButton *sender) = 0;
};

// The reader's top bar: back, the chapter's title, and the sleep-timer (tag 0), font (tag 1)
// and catalogue (tag 2) buttons, of which the last pressed stays marked.
class BookNavigationView : public QWidget {
    Q_OBJECT
public:
    // The 44 high buttons plus the 20 left free above them.
    static constexpr int kHeight = 64;
    explicit BookNavigationView(QWidget *parent = nullptr);

    // The pointer is not owned: the delegate must outlive the bar or be reset to null, which the
    // click handlers accept.
    void setDelegate(BookNavigationViewDelegate *delegate) { m_delegate = delegate; }
    QPushButton *backButton() const { return m_backButton; }
    QLabel *title() const { return m_title; }
    QPushButton *timeButton() const { return m_timeButton; }
    QPushButton *fontButton() const { return m_fontButton; }
    QPushButton *catelogueButton() const { return m_catelogueButton; }
    // Null until one of the three tagged buttons is pressed; lastButton stays null until the
    // second press.
    QAbstractButton *selectedButton() const { return m_selectedButton; }
    QAbstractButton *lastButton() const { return m_lastButton; }

    void clickBackButton();
    void clickButton(QPushButton *sender);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<QPushButton> m_backButton;
    QPointer<QLabel> m_title;
    QPointer<QPushButton> m_timeButton;
    QPointer<QPushButton> m_fontButton;
    QPointer<QPushButton> m_catelogueButton;
    QPointer<QAbstractButton> m_selectedButton;
    QPointer<QAbstractButton> m_lastButton;
    BookNavigationViewDelegate *m_delegate = nullptr;
};
