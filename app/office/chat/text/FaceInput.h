#pragma once

#include <QString>

// How the face keyboard edits a chat input: a face appends its code and one space; the
// delete key takes a whole face (code and space) when the input ends in one, else one
// character.
class FaceInput {
public:
    FaceInput() = delete;
    // The input after a key of the face keyboard: a face code (empty when the key found
    // none: nothing changes), or the delete key.
    static QString edited(const QString &input, const QString &faceCode, bool isDelete);
};
