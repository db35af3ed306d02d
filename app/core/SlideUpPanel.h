#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

// The light grey panel of a form's pickers: it waits just below the visible part of a screen
// under a 64-point bar, slides up by its height to show, and down again to hide. Its top
// row holds the centred bold title and, at the right, the "完成" button, which calls the
// handler given (usually the screen's own hide action); the picker goes below that row, at
// (0, contentTop(), width, height - contentTop()).
class SlideUpPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 200;
    static constexpr int contentTop() { return 40; }

    // Made inside the screen's view, as wide as the phone's screen, hidden below.
    SlideUpPanel(const QString &title, const QString &objectName, QWidget *screenView,
                 std::function<void()> done);

    QLabel *titleLabel() const { return m_title; }
    QPushButton *doneButton() const { return m_done; }

    // Slides up into view (in front of its siblings) or back down, animated as the
    // scheduler says.
    void slideUp();
    void slideDown();

private:
    int restingTop() const;

    QLabel *m_title = nullptr;
    QPushButton *m_done = nullptr;
};
