#pragma once

#include "model/WordDetailModel.h"

#include <QList>
#include <QWidget>
#include <memory>

class BottomMenuDelegate;
namespace platform {
class ImageButton;
class ScrollView;
}
class QAbstractButton;

// The word strip: a window of five square character buttons between a previous and a next
// arrow. It only lays out and reports: the owner selects buttons and pages the window. Each
// tap goes to the delegate that was set when the control was made, or, with none, up the
// chain of containing views to the first screen that handles the action. (So a delegate
// set after construction reaches only the character buttons added after it.)
class BottomMenuView : public QWidget {
    Q_OBJECT
public:
    explicit BottomMenuView(const QRect &frame, QWidget *parent = nullptr);

    void setDelegate(BottomMenuDelegate *delegate) { m_delegate = delegate; }
    BottomMenuDelegate *delegate() const { return m_delegate; }
    // Keeps the list and adds the button of its last character (tag 2000 + index).
    void setWordArray(const QList<std::shared_ptr<WordDetailModel>> &words);
    QList<std::shared_ptr<WordDetailModel>> wordArray() const { return m_wordArray; }

    platform::ImageButton *previousButton() const { return m_previousButton; }
    platform::ImageButton *nextButton() const { return m_nextButton; }
    platform::ScrollView *menuScrollView() const { return m_menuScrollView; }
    // The character button with this tag, or null.
    platform::ImageButton *wordButton(int tag) const;
    // The invisible areas beside the window that widen the arrows' touch areas.
    QAbstractButton *previousArea() const { return m_previousArea; }
    QAbstractButton *nextArea() const { return m_nextArea; }

    // The window's width for a strip of this height: five buttons and four gaps of 6.
    static double windowWidth(double stripHeight) { return (stripHeight - 8) * 5 + 24; }

private:
    // To the delegate the control was made with; without one, up the chain of views.
    void send(BottomMenuDelegate *target, QWidget *control, const char *action, QWidget *sender = nullptr);

    platform::ImageButton *m_previousButton = nullptr;
    platform::ScrollView *m_menuScrollView = nullptr;
    platform::ImageButton *m_nextButton = nullptr;
    QAbstractButton *m_previousArea = nullptr;
    QAbstractButton *m_nextArea = nullptr;
    BottomMenuDelegate *m_delegate = nullptr;
    QList<std::shared_ptr<WordDetailModel>> m_wordArray;
};
