/*
 * Maps a news entry's TYPEID to its cell, tap target and row height, and works out picture sizes
 * and the address to open. The choices by type go through typeOf(), so a number and its text take
 * the same branch. The reuse identifier follows from the cell that cellFor() picks, not from the
 * type directly.
 */
#include "model/NewsKind.h"

#include "model/JsonValue.h"

qint64 NewsKind::typeOf(const QVariant &typeId) { return JsonValue::intValue(typeId); }

NewsKind::Cell NewsKind::cellFor(const QVariant &typeId)
{
    switch (typeOf(typeId)) {
    case 1:
        return Cell::Article;
    case 2:
        return Cell::ImageSet;
    default:
        return Cell::Ad;
    }
}

NewsKind::Target NewsKind::targetFor(const QVariant &typeId)
{
    switch (typeOf(typeId)) {
    case 1:
        return Target::ArticlePage;
    case 2:
        return Target::Gallery;
    case 3:
        return Target::AdPage;
    // A type such as 7 still gets an Ad cell from cellFor(), yet a tap on it opens nothing.
    default:
        return Target::Nothing;
    }
}

QString NewsKind::reuseIdentifier(const QVariant &typeId)
{
    switch (cellFor(typeId)) {
    case Cell::Article:
        return QStringLiteral("ArticleCellId");
    case Cell::ImageSet:
        return QStringLiteral("ImageCellId");
    case Cell::Ad:
        break;
    }
    return QStringLiteral("AdCellId");
}

bool NewsKind::hasFixedHeight(const QVariant &typeId) { return typeOf(typeId) != 3; }

double NewsKind::fixedHeight(const QVariant &typeId)
{
    switch (typeOf(typeId)) {
    case 1:
        return 81;
    case 2:
        return 122;
    default:
        return 130;
    }
}

double NewsKind::adRowHeight(int pictureWidth, int pictureHeight, bool networkAvailable)
{
    if (!networkAvailable || pictureWidth <= 0 || pictureHeight <= 0)
        return 120;
    // A 600 by 400 picture gives 400 * 300 / 600 = 200, so the row is 220 high.
    return adPictureHeight(pictureWidth, pictureHeight) + 20;
}

double NewsKind::adPictureHeight(int pictureWidth, int pictureHeight)
{
    // Keeps a zero width out of the division below.
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return 100;
    return double(pictureHeight) * 300 / pictureWidth;
}

QString NewsKind::openAddress(const QVariant &jumpPath, const QVariant &articlePath)
{
    const QString jump = JsonValue::text(jumpPath);
    return jump.isEmpty() ? JsonValue::text(articlePath) : jump;
}
