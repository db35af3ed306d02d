#pragma once

#include "app/payment/PaymentScreenTest.h"

#include "platform/ui/ProgressHUD.h"

#include <QLineEdit>
#include <QTest>

// A learning screen shown as the root of its own navigation stack over a plain host screen,
// as the payment screens are tested (the devserver in-process, a manual clock, the WeChat
// client installed), with a person's typing into fields.
class LearningScreenTest : public PaymentScreenTest {
protected:
    static platform::UserDefaults &defaults() { return platform::UserDefaults::standardUserDefaults(); }

    static void type(QLineEdit *field, const QString &text)
    {
        field->clear();
        const bool keyable =
            std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
        if (!keyable)
            field->setText(text); // Chinese: entered as an input method would
        else
            QTest::keyClicks(field, text);
    }
};
