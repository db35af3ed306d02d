#pragma once

#include "platform/ui/CollectionView.h"

// The thin line under a picture-card category; it shows nothing of its own.
class CollectionFooter : public platform::CollectionViewCell {
    Q_OBJECT
public:
    static QString reuseIdentifier() { return QStringLiteral("CollectionFooter"); }
    using platform::CollectionViewCell::CollectionViewCell;
};
