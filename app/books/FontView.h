#pragma once

#include <QPointer>
#include <QWidget>

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>

// What the font chooser's owner answers: 标准, 大, 中大 and 超大.
class FontViewDelegate {
public:
    virtual ~FontViewDelegate() = default;
    virtual void clickBzButton(QAbstractButton *sender) = 0;
    virtual void clickDButton(QAbstractButton *sender) = 0;
    virtual void clickZdButton(QAbstractButton *sender) = 0;
    virtual void clickCdButton(QAbstractButton *sender) = 0;
};

// The reader's font-size chooser: four buttons spread evenly with a green bar under the
// chosen one (the first until another is pressed); a layout pass keeps the bar under it.
class FontView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 44;
    static constexpr int kSlideMs = 300;
    explicit FontView(QWidget *parent = nullptr);

    void setDelegate(FontViewDelegate *delegate) { m_delegate = delegate; }
    QPushButton *bzButton() const { return m_buttons[0]; }
    QPushButton *dButton() const { return m_buttons[1]; }
    QPushButton *zdButton() const { return m_buttons[2]; }
    QPushButton *cdButton() const { return m_buttons[3]; }
    QLabel *greenIV() const { return m_greenIV; }
    double buttonWidth() const { return m_buttonWidth; }
    double buttonHeight() const { return m_buttonHeight; }

    // Where button i lies for a content width: x = (i + 1) g + i w, g = (width - 4 w) / 5.
    static double buttonX(double contentWidth, double buttonWidth, int i);
    void clickButton(int i);
    void layout();
    // The button of the size in use: 0 (标准) to 3 (超大).
    int selectedIndex() const { return m_selected; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<QPushButton> m_buttons[4];
    QPointer<QLabel> m_greenIV;
    double m_buttonWidth = 46;
    double m_buttonHeight = kHeight;
    int m_selected = 0;
    FontViewDelegate *m_delegate = nullptr;
};
