#pragma once

#include "core/BaseViewController.h"
#include "office/chat/text/ZBFaceView.h"

#include "platform/ui/ScrollView.h"

#include <QList>
#include <QPointer>

class BubbleTextView;

// A screen for looking at chat bubbles without a chat: bubbles of plain text, faces, links
// and a long message, sent and received, in a scrolling list, and the face keyboard's first
// page below them. Presented in its own navigation stack; the back button closes it.
class BubbleDemoViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit BubbleDemoViewController(QObject *parent = nullptr);

    // The message bodies shown, in order, and whether each is one's own (sent).
    static QList<std::pair<QString, bool>> messages();
    QList<BubbleTextView *> bubbles() const { return m_bubbles; }
    platform::ScrollView *scrollView() const { return m_scroll; }
    ZBFaceView *facePage() const { return m_facePage; }

    void backAction() override;

protected:
    void viewDidLoad() override;

private:
    QPointer<platform::ScrollView> m_scroll;
    QPointer<ZBFaceView> m_facePage;
    QList<BubbleTextView *> m_bubbles;
};
