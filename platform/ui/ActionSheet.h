#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace platform {

class ActionSheet;

class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void clickedButtonAtIndex(ActionSheet *sheet, int buttonIndex) = 0;
};

// A sheet of choices sliding up from the bottom of a view: an optional title, an optional
// destructive button first, the other buttons, and the cancel button last. Answered
// through the delegate with the button's index; never blocks.
class ActionSheet : public QWidget {
    Q_OBJECT
public:
    ActionSheet(const QString &title, ActionSheetDelegate *delegate, const QString &cancelButtonTitle,
                const QString &destructiveButtonTitle, const QStringList &otherButtonTitles);

    QString title() const { return m_title; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    QStringList buttonTitles() const { return m_buttonTitles; }
    int cancelButtonIndex() const { return m_cancelIndex; }
    int destructiveButtonIndex() const { return m_destructiveIndex; }

    void showInView(QWidget *view);
    void pressButton(int index);

    static QList<ActionSheet *> visibleSheets();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_title;
    ActionSheetDelegate *m_delegate;
    QStringList m_buttonTitles;
    int m_cancelIndex = -1;
    int m_destructiveIndex = -1;
    int m_tag = 0;
    QWidget *m_panel = nullptr;
};

} // namespace platform
