#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Base64 of the chat's picture and voice bodies (standard alphabet, "=" padding).
//
// Encoding: with a line length of 0 the text has no line breaks; otherwise "\n" follows the
// group of four characters that brings the current line to at least that length, so each
// line holds the smallest multiple of four characters reaching it, and the text ends without
// a line break unless its last group completed a line.
//
// Decoding is lenient where the chat needs it: every character outside the alphabet (line
// breaks, spaces, anything else) is skipped, and decoding stops at the first "=" ("=" after
// two characters of a group gives one more byte, after three two more, at a group's start
// none). Unlike Base64::decodeString it never refuses a text for a stray character.
class DataBase64Additions {
public:
    static QString base64Encoding(const QByteArray &data) { return base64EncodingWithLineLength(data, 0); }
    static QString base64EncodingWithLineLength(const QByteArray &data, quint32 lineLength);
    // Nothing for nothing (a null text); empty data for text without any alphabet character.
    static std::optional<QByteArray> dataWithBase64EncodedString(const QString &text);
};
