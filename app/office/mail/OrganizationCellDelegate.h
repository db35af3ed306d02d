#pragma once

class OrganizationCell;

// Told when a section header's arrow (open or close) or its mark is touched.
class OrganizationCellDelegate {
public:
    virtual ~OrganizationCellDelegate() = default;
    virtual void clickSpared(OrganizationCell *header) = 0;
    virtual void clickSelected(OrganizationCell *header) = 0;
};
