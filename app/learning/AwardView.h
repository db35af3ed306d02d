#pragma once

#include <QWidget>

class ContentLabel;
class QLabel;
class QPushButton;

class AwardViewDelegate {
public:
    virtual ~AwardViewDelegate() = default;
    virtual void clickNextPart() = 0;
};

// The prize draw's result over the answering screen: the prize and its redeem code when
// won, the consolation texts when not; its buttons lead on to the next level.
class AwardView : public QWidget {
    Q_OBJECT
public:
    explicit AwardView(const QRect &frame, QWidget *parent = nullptr);

    int drawResult() const { return m_drawResult; }
    void setDrawResult(int drawResult);
    QString content() const { return m_content; }
    void setContent(const QString &content);
    QString awardNum() const { return m_awardNum; }
    void setAwardNum(const QString &awardNum);
    void setDelegate(AwardViewDelegate *delegate) { m_delegate = delegate; }
    // The picture behind the texts ("红包抽到奖励.png" or "红包未中奖.png").
    QString backgroundName() const { return m_backgroundName; }

    QLabel *titleLabel() const { return m_titleLabel; }
    ContentLabel *contentLabel() const { return m_contentLabel; }
    ContentLabel *awaNumLabel() const { return m_awaNumLabel; }
    QPushButton *drawNextButton() const { return m_drawNextButton; }
    QPushButton *nextButton() const { return m_nextButton; }

    Q_INVOKABLE void nextPart();

private:
    int m_drawResult = 0;
    QString m_content;
    QString m_awardNum;
    QString m_backgroundName;
    AwardViewDelegate *m_delegate = nullptr;
    QWidget *m_backView;
    QLabel *m_backgroundImageView;
    QLabel *m_titleLabel;
    ContentLabel *m_contentLabel;
    ContentLabel *m_awaNumLabel;
    QPushButton *m_drawNextButton;
    QPushButton *m_nextButton;
};
