#pragma once

#include <QWidget>

class LittleTipsViewDelegate;
class QLabel;
class QPushButton;

// The knowledge tip: a half-transparent background over the screen and a panel with a
// short note about the character and a button to go on to the next character. A tap on
// the background takes the tip off the screen (it is not destroyed: showing it again shows
// the same tip); the next-character button only reports to the delegate.
class LittleTipsView : public QWidget {
    Q_OBJECT
public:
    explicit LittleTipsView(QWidget *parent = nullptr);

    void setDelegate(LittleTipsViewDelegate *delegate) { m_delegate = delegate; }
    LittleTipsViewDelegate *delegate() const { return m_delegate; }
    QLabel *contentLabel() const { return m_contentLabel; }
    QPushButton *background() const { return m_background; }
    QWidget *panel() const { return m_panel; }
    QPushButton *nextButton() const { return m_nextButton; }

    // Takes the tip off the screen.
    void removeself();
    // Lays the tip over the whole of the view and shows it on top.
    void showOn(QWidget *view);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void nextWord();

    LittleTipsViewDelegate *m_delegate = nullptr;
    QPushButton *m_background = nullptr;
    QWidget *m_panel = nullptr;
    QLabel *m_contentLabel = nullptr;
    QPushButton *m_nextButton = nullptr;
};
