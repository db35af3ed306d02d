/*
 * Lays out a one-row login form at fixed positions: the name label and field from the left, the
 * password field from the right edge, and its label back from that field.
 */
#include "account/LoginView.h"

#include "platform/ui/Fonts.h"
namespace {
QFont systemFont12(const QWidget *w)
{
    QFont f = platform::Fonts::system(12);
    return f;
}
QString fieldStyle()
{
    // The "TextInput" field background.
    return QStringLiteral("QLineEdit{background:white;border:1px solid #c8c8c8;border-radius:3px;}");
}
} // namespace

LoginView::LoginView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    // Comes first because initLogoinText reads the geometry to place the password pair, and it
    // runs only this once.
    setGeometry(frame);
    initLogoinText();
}

void LoginView::initLogoinText()
{
    // R: the right edge of the form's own frame.
    const int r = geometry().x() + geometry().width();
    m_nameLabel = new QLabel(QStringLiteral("会员名:"), this);
    m_nameLabel->setGeometry(11, 12, 42, 20);
    m_nameLabel->setFont(systemFont12(this));
    m_nameLabel->setStyleSheet(QStringLiteral("color:black;"));

    m_nameField = new QLineEdit(this);
    m_nameField->setObjectName(QStringLiteral("nameField"));
    // right() is the last pixel inside the label, here 11 + 42 - 1 = 52, so + 1 steps past it and
    // + 2 is the gap: the field starts at 55.
    m_nameField->setGeometry(m_nameLabel->geometry().right() + 1 + 2, 12, 107, 22);
    m_nameField->setFont(systemFont12(this));
    m_nameField->setStyleSheet(fieldStyle());
    m_nameField->setPlaceholderText(QStringLiteral(" 请输入用户名"));
    m_nameField->setClearButtonEnabled(true);

    m_passWordField = new QLineEdit(this);
    m_passWordField->setObjectName(QStringLiteral("passWordField"));
    m_passWordField->setGeometry(r - 11 - 112, 12, 107, 22);
    m_passWordField->setFont(systemFont12(this));
    m_passWordField->setStyleSheet(fieldStyle());
    m_passWordField->setPlaceholderText(QStringLiteral(" 请输入密码"));
    m_passWordField->setEchoMode(QLineEdit::Password);
    m_passWordField->setClearButtonEnabled(true);

    m_passWord = new QLabel(QStringLiteral("密码:"), this);
    // Needs the password field placed first. With a frame at x 0 and 320 wide, that field is at
    // 320 - 11 - 112 = 197, so this label starts at 167 and ends 2 pixels before it.
    m_passWord->setGeometry(m_passWordField->geometry().x() - 30, 12, 28, 22);
    m_passWord->setFont(systemFont12(this));
    m_passWord->setStyleSheet(QStringLiteral("color:black;"));
}
