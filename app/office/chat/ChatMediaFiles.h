#pragma once

#include <QByteArray>
#include <QString>

// Where the chat keeps received and sent media under the application home. A picture file is
// named by its message's archive time in milliseconds and a short hash of its payload
// ("Documents/1700000000123-1a2b3c4d.jpg"), so two pictures in one second never share a
// file and one payload is written once. Voice clips live in "Documents/voice/<stamp>.spx".
class ChatMediaFiles {
public:
    static QString picturePath(qint64 archiveTimeMs, const QString &payloadText);
    // The clip path of a stamp, creating the voice folder when missing; empty for a stamp
    // that would not make a file name of that folder ("../x", "a/b").
    static QString getAudioFilePathWithDateTime(const QString &stamp);
    // Writes the data atomically when no file is at the path; answers whether a file is there
    // (false for the empty path).
    static bool writeOnce(const QString &path, const QByteArray &data);
};
