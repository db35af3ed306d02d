#pragma once

#include <QString>

class QLabel;

// Loads a list picture into a label in the background: the label shows the placeholder
// "主图大1.png" at once and the picture when (and only if) it arrives. Pictures are kept in
// memory by address, so a row that comes back into view shows its picture at once. A label
// given a new address before the old one arrived ignores the old one.
//
// The label carries what it shows: the property "imageSource" is the address of the picture
// shown, or the placeholder's name.
class NewsPicture {
public:
    NewsPicture() = delete;
    static QString placeholderName() { return QStringLiteral("主图大1.png"); }
    static void load(QLabel *label, const QString &address);
    // Pictures requested and not yet answered (for tests and the benchmark).
    static int pending();
};
