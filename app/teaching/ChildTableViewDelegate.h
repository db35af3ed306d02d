#pragma once

#include "model/ContentModel.h"

#include <memory>

// Hears of the item tapped in an item table.
class ChildTableViewDelegate {
public:
    virtual ~ChildTableViewDelegate() = default;
    virtual void playWithContentModel(const std::shared_ptr<ContentModel> &model) = 0;
};
