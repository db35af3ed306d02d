#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

// The small inline login form (two labels, two fields) a screen embeds when nobody is
// logged in; the embedding screen reads the two fields for its own login.
class LoginView : public QWidget {
    Q_OBJECT
public:
    explicit LoginView(const QRect &frame, QWidget *parent = nullptr);

    QLabel *nameLabel() const { return m_nameLabel; }
    QLineEdit *nameField() const { return m_nameField; }
    QLabel *passWord() const { return m_passWord; }
    QLineEdit *passWordField() const { return m_passWordField; }

private:
    void initLogoinText();

    QPointer<QLabel> m_nameLabel;
    QPointer<QLineEdit> m_nameField;
    QPointer<QLabel> m_passWord;
    QPointer<QLineEdit> m_passWordField;
};
