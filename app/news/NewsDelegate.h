#pragma once

#include <QString>

// Receives a tapped row or banner of a news list: the address to open (JUMPPATH when not
// empty, else ARTICLEPATH), the article id as text and the entry's TYPEID.
class NewsDelegate {
public:
    virtual ~NewsDelegate() = default;
    virtual void articlepath(const QString &path, const QString &articleid, int type) = 0;
};
