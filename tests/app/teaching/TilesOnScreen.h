#pragma once

#include "core/DOVSliderSwitchView.h"
#include "teaching/ModuleCell.h"

#include "platform/ui/ScrollView.h"

#include <QLabel>
#include <QStringList>

// The module tiles of a hub as a person sees them: what lies under the window's points of
// the first row of the pager's pages, the page on screen only (a tile of a page scrolled
// aside, or of a page that was never built, is not there).
class TilesOnScreen {
public:
    TilesOnScreen() = delete;

    // The tile at the given place of the first row (0: the left one), as the window would
    // hand it a tap.
    static ModuleCell *at(DOVSliderSwitchView *pager, int place)
    {
        if (!pager)
            return nullptr; // the module types have not come yet
        platform::ScrollView *pages = pager->rootScrollView();
        QWidget *window = pages->window();
        const QPoint point = pages->mapTo(window, QPoint(kTile.width() / 2 + kTile.width() * place, kTile.height() / 2));
        for (QWidget *w = window->childAt(point); w; w = w->parentWidget())
            if (auto *cell = qobject_cast<ModuleCell *>(w))
                return cell;
        return nullptr;
    }
    // The names on the first row's tiles, left to right.
    static QStringList names(DOVSliderSwitchView *pager)
    {
        QStringList shown;
        for (int place = 0; pager && place * kTile.width() < pager->rootScrollView()->width(); ++place)
            if (ModuleCell *cell = at(pager, place))
                shown << cell->nameLabel()->text();
        return shown;
    }

private:
    static constexpr QSize kTile{80, 98};
};
