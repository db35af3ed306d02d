#pragma once

#include "platform/ui/IndexPath.h"

class ContactCell;

// Told when a contact row's select button is touched, with the row's index path.
class ContactCellDelegate {
public:
    virtual ~ContactCellDelegate() = default;
    virtual void selectIndexPath(platform::IndexPath indexPath, ContactCell *cell) = 0;
};
