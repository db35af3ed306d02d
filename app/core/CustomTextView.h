#pragma once

#include <QColor>
#include <QTextEdit>

// A multi-line text view that shows a grey placeholder while it is empty.
class CustomTextView : public QTextEdit {
    Q_OBJECT
public:
    explicit CustomTextView(const QRect &frame, QWidget *parent = nullptr);

    QString placeholder() const { return m_placeholder; }
    void setPlaceholder(const QString &text);
    QColor placeholderColor() const { return m_placeholderColor; }
    void setPlaceholderColor(const QColor &c);
    bool hidePlaceholder() const { return m_hidePlaceholder; }
    // Records the flag only.
    void setHidePlaceholder(bool hide) { m_hidePlaceholder = hide; }
    void setText(const QString &text);
    // Where the placeholder is drawn, in the view's own coordinates.
    QRect placeholderRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void setting();
    void textDidChange();

    QString m_placeholder;
    QColor m_placeholderColor;
    bool m_hidePlaceholder = false;
};
