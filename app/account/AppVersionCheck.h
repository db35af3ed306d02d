#pragma once

#include <QString>

// Compares version texts such as "1.7.9" and "1.7.10" part by part as numbers.
class AppVersionCheck {
public:
    // Whether `store` is a later version than `local`: the dot-separated parts are compared
    // as numbers from the left, a missing part counting as 0 (1.7 equals 1.7.0). Parts that
    // are not numbers compare by their leading digits. Empty texts are never newer.
    static bool isStoreVersionNewer(const QString &local, const QString &store);
};
