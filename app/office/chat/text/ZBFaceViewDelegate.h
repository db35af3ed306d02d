#pragma once

#include <QString>

// What the face keyboard reports: a face's code (empty when none was found for the key) or
// the delete key. Optional: the keyboard asks respondsToDidSelecteFace() first.
class ZBFaceViewDelegate {
public:
    virtual ~ZBFaceViewDelegate() = default;
    virtual bool respondsToDidSelecteFace() const { return false; }
    virtual void didSelecteFace(const QString &faceCode, bool isSelecteDelete) {}
};
