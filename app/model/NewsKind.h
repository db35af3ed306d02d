#pragma once

#include <QString>
#include <QVariant>

// What a news entry's TYPEID decides: the list cell that shows it, its row height and the
// page a tap opens. The value is read through its integer reading, so a number from the
// server and the text the article cache gives back behave the same.
class NewsKind {
public:
    enum class Cell { Article, ImageSet, Ad };
    enum class Target { ArticlePage, Gallery, AdPage, Nothing };

    static qint64 typeOf(const QVariant &typeId);
    static Cell cellFor(const QVariant &typeId);
    static Target targetFor(const QVariant &typeId);
    // The reuse identifier of the row's cell.
    static QString reuseIdentifier(const QVariant &typeId);
    // The row height; an advertisement's depends on its picture (adRowHeight).
    static bool hasFixedHeight(const QVariant &typeId);
    static double fixedHeight(const QVariant &typeId);
    // An advertisement row: the picture scaled to a width of 300, plus 20; 120 without
    // network or without a readable picture (an empty size).
    static double adRowHeight(int pictureWidth, int pictureHeight, bool networkAvailable);
    // The height of the advertisement's picture view: scaled to 300 wide, 100 without one.
    static double adPictureHeight(int pictureWidth, int pictureHeight);
    // The address a tap opens: JUMPPATH when it is not empty, else ARTICLEPATH.
    static QString openAddress(const QVariant &jumpPath, const QVariant &articlePath);
};
