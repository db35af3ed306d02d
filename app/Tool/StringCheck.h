#pragma once

#include <QString>

// Checks on texts typed by a person.
class StringCheck {
public:
    // Whether the whole text is a mainland mobile number of one of the known carriers' ranges.
    static bool checkPhoneNumInput(const QString &text);
};
