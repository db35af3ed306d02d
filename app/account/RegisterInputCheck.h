#pragma once

#include <QString>

// The registration form's input check, in the order the person sees the messages.
// Patterns are searched for in the text (a pattern covers the whole text only through its
// anchors); texts are taken as typed, without trimming.
class RegisterInputCheck {
public:
    struct Input {
        QString userName, passWord, confirmPass, province, city, district, realName, school, schoolYear;
    };

    // 5 to 16 characters: a Latin letter or digit, then letters, digits or underscores;
    // not digits only.
    static QString regexUserName();
    // Six to eight Latin letters or digits, nothing else.
    static QString regexUserPass();

    // Whether the pattern is found anywhere in the text.
    static bool matches(const QString &pattern, const QString &text);

    // The message for the first failing check, or a null text when the input may be sent.
    static QString firstFailure(const Input &input);
};
