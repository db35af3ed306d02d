#pragma once

#include "office/mail/GroupModel.h"

#include <QList>
#include <memory>

// Given the nodes the person chose in the recipient tree: marked sections first, then
// marked members that no marked section covers.
class AddContactViewControllerDelegate {
public:
    virtual ~AddContactViewControllerDelegate() = default;
    virtual void getContacts(const QList<std::shared_ptr<GroupModel>> &contacts) = 0;
};
