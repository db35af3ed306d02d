/*
 * Pins the inline login form to exact frames, texts and child order. The left half is placed from
 * the left edge and the password half from the right edge.
 */
#include "account/LoginView.h"

#include <gtest/gtest.h>

namespace {

TEST(LoginViewTest, InlineFormFramesTextsAndOrder)
{
    LoginView form(QRect(0, 200, 320, 36));
    EXPECT_EQ(form.nameLabel()->geometry(), QRect(11, 12, 42, 20));
    EXPECT_EQ(form.nameLabel()->text(), "会员名:");
    EXPECT_EQ(form.nameField()->geometry(), QRect(55, 12, 107, 22));
    EXPECT_EQ(form.nameField()->placeholderText(), " 请输入用户名");
    // Measured from the right edge: 320 - 11 - 112 = 197. The label in front of it starts 30
    // further left, at 167.
    EXPECT_EQ(form.passWordField()->geometry(), QRect(320 - 11 - 112, 12, 107, 22));
    EXPECT_EQ(form.passWordField()->placeholderText(), " 请输入密码");
    EXPECT_EQ(form.passWordField()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form.passWord()->geometry(), QRect(320 - 11 - 112 - 30, 12, 28, 22));
    EXPECT_EQ(form.passWord()->text(), "密码:");
    EXPECT_EQ(form.nameLabel()->font().pixelSize(), 12);
    const QObjectList children = form.children();
    // Child order is also Qt's stacking order; the password label comes after its field.
    EXPECT_EQ(children.indexOf(form.nameLabel()), 0);
    EXPECT_EQ(children.indexOf(form.nameField()), 1);
    EXPECT_EQ(children.indexOf(form.passWordField()), 2);
    EXPECT_EQ(children.indexOf(form.passWord()), 3);

    // R is the form's right edge, so a form placed further right moves its right half.
    LoginView moved(QRect(10, 0, 300, 36));
    // The right edge is 10 + 300 = 310, so the field sits at 187.
    EXPECT_EQ(moved.passWordField()->x(), 310 - 11 - 112);
}

} // namespace
