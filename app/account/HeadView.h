#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The advice board's header: who is writing, the topic question in a bubble, the input
// and its send button, and the caption of the list below. Grows with a long topic.
class HeadView : public QWidget {
    Q_OBJECT
public:
    static QString defaultTopic() { return QStringLiteral("您对快播有什么建议吗？希望收到什么样的信息呢？"); }

    // A null topic becomes the default question.
    HeadView(const QRect &frame, const QString &topic, QWidget *parent = nullptr);

    QLabel *nameLabel() const { return m_nameLabel; }
    QLabel *topicLabel() const { return m_topicLabel; }
    QPlainTextEdit *inputView() const { return m_inputView; }
    QPushButton *sendButtom() const { return m_sendButtom; }
    QLabel *captionLabel() const { return m_caption; }

    // The height of the text wrapped at the width.
    static int calculateHeightWithString(const QString &text, const QFont &font, int labelWidth);

private:
    void initView(const QRect &frame, const QString &topic);

    QLabel *m_nameLabel = nullptr;
    QLabel *m_topicLabel = nullptr;
    QPlainTextEdit *m_inputView = nullptr;
    QPushButton *m_sendButtom = nullptr;
    QLabel *m_caption = nullptr;
};
