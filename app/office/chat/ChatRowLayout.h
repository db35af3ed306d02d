#pragma once

#include <QRect>
#include <QSize>
#include <QString>

// Where each part of a conversation row goes, and how tall the row is, from one measure:
// the table asks the row height of the same layout the row is drawn with, so nothing a row
// shows can reach past its end. Container frames are in the row; the bubble, the text, the
// thumbnail and the play button are in the container's own coordinates, placed from the
// container's x and y as the conversation has always drawn them. A row is at least as tall
// as its body's kind asks (text height, 30 for a picture, 35 for a voice clip, plus 40 out
// or 50 in) and taller when what it shows needs it.
struct ChatRowLayout {
    enum class Kind { Text, Picture, Voice };

    // What a row shows for a body: a voice control when its clip decodes, a picture when its
    // payload decodes to a picture the image readers know, else the text.
    static Kind kindOf(const QString &body);
    // The layout of a row of the given kind on a screen of the given width; textSize is the
    // bubble text's size (used by text rows).
    static ChatRowLayout make(const QString &body, Kind kind, bool outgoing, int width, QSize textSize);

    Kind kind = Kind::Text;
    QRect avatar;
    QRect container;
    QRect bubble;
    QPoint text;
    QRect picture;    // picture rows
    QRect playButton; // voice rows
    int rowHeight = 0;
};
