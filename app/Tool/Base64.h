#pragma once

#include <QByteArray>
#include <QString>

// Base64 text to data, by mbed TLS's standard decoder.
class Base64 {
public:
    // Standard alphabet with "=" padding; line feeds and CR LF pairs between the characters
    // are skipped. Any other character (a space included), more than two padding characters,
    // data after the padding or empty text give empty data.
    static QByteArray decodeString(const QString &text);
};
