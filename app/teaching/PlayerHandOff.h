#pragma once

#include "model/ColumnModel.h"
#include "model/ContentModel.h"
#include "model/ModuleModel.h"

#include <QList>
#include <memory>

namespace platform {
class NavigationController;
}

// The one place the paid item list hands an item to the shared player and pushes it.
class PlayerHandOff {
public:
    using Items = QList<std::shared_ptr<ContentModel>>;

    PlayerHandOff() = delete;

    // Gives the shared player the item, the list around it, the column and the module; the
    // list's items stream (not their downloaded copies).
    static void give(const std::shared_ptr<ContentModel> &item, const SharedContentList &list,
                     const std::shared_ptr<ColumnModel> &column, const std::shared_ptr<ModuleModel> &module);
    // Pushes the shared player, unless it already stands on that stack (a second tap while
    // it is being pushed pushes nothing more). Answers whether it pushed.
    static bool push(platform::NavigationController *nav);
};
