#pragma once

// Receives the presses of the article action bar: the tag of the pressed button
// (1001 favourite, 1002 write a comment, 1003 comment list, 1004 share).
class ButtomDelegate {
public:
    virtual ~ButtomDelegate() = default;
    virtual void pushview(int tag) = 0;
};
