#pragma once

#include <QPointer>
#include <QWidget>

class QPushButton;
class ZBFaceViewDelegate;

// One page of the face keyboard: 4 rows of 7 buttons of 24 x 24 points spread over the
// page, filled row by row. The last button is the delete key (tag 0); button j shows face
// 27 * page + j and carries its tag, that number + 999. A touch on a button reports the
// face's code, looked up by its picture in the face table, or the delete key.
class ZBFaceView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRows = 4;
    static constexpr int kColumns = 7;
    static constexpr int kButtonSize = 24;
    static constexpr int kDeleteTag = 0;
    static constexpr int kTagBase = 999;

    ZBFaceView(const QRect &frame, qint64 indexPath, QWidget *parent = nullptr);

    ZBFaceViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(ZBFaceViewDelegate *delegate) { m_delegate = delegate; }
    // The page's buttons in order (the delete key last).
    QList<QPushButton *> buttons() const { return m_buttons; }
    static int tagOf(const QPushButton *button);

    void faceClick(QPushButton *button);

private:
    QList<QPushButton *> m_buttons;
    ZBFaceViewDelegate *m_delegate = nullptr;
};
