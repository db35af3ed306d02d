#pragma once

#include <QPointer>
#include <QWidget>

class QPushButton;

class TopicViewDelegate {
public:
    virtual ~TopicViewDelegate() = default;
    // The tapped button; its tag (ViewTag) carries the view's canDraw.
    virtual void clickTopicViewWithButton(QPushButton *button) = 0;
};

// The level's result over the answering screen: the picture of a passed level, or of a
// failed one when canDraw is 2. A tap on the picture goes to the delegate.
class TopicView : public QWidget {
    Q_OBJECT
public:
    explicit TopicView(const QRect &frame, QWidget *parent = nullptr);

    int canDraw() const { return m_canDraw; }
    void setCanDraw(int canDraw);
    void setDelegate(TopicViewDelegate *delegate) { m_delegate = delegate; }
    QPushButton *picButton() const { return m_picButton; }
    // The picture shown ("闯关成功.png" or "闯关失败.png").
    QString pictureName() const { return m_pictureName; }

    Q_INVOKABLE void clickButton();

private:
    int m_canDraw = 0;
    TopicViewDelegate *m_delegate = nullptr;
    QWidget *m_backView;
    QPushButton *m_picButton;
    QString m_pictureName;
};
