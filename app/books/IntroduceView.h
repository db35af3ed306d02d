#pragma once

#include <QPointer>
#include <QWidget>

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>

class IntroduceViewDelegate {
public:
    virtual ~IntroduceViewDelegate() = default;
    virtual void clickOpenButton(QAbstractButton *button) = 0;
};

// The detail page's introduction panel: the text, cut to 64 points while collapsed, and a
// button at the right bottom corner that opens ("【展开】") and closes ("【收起】") it.
class IntroduceView : public QWidget {
    Q_OBJECT
public:
    static constexpr double kCollapsedLabelHeight = 64;
    explicit IntroduceView(QWidget *parent = nullptr);

    void setDelegate(IntroduceViewDelegate *delegate) { m_delegate = delegate; }
    QLabel *contentLabel() const { return m_contentLabel; }
    QPushButton *openButton() const { return m_openButton; }
    double labelHeight() const { return m_labelHeight; }

    // The text's height at the label's width (default font, no limit) plus 40 plus 80.
    double getCellHeight() const;
    void clickOpenButton();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    double textHeight() const;
    void layout();

    QPointer<QLabel> m_contentLabel;
    QPointer<QPushButton> m_openButton;
    double m_labelHeight = kCollapsedLabelHeight;
    IntroduceViewDelegate *m_delegate = nullptr;
};
