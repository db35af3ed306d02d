#pragma once

#include <memory>

class AttachMentModel;
class AttachmentCell;

// What an attachment row's buttons ask of the screen that shows it.
class AttachmentCellDelegate {
public:
    virtual ~AttachmentCellDelegate() = default;
    virtual void downloadAttachWithModel(const std::shared_ptr<AttachMentModel> &model, AttachmentCell *cell) = 0;
    virtual void deleteAttachWithModel(const std::shared_ptr<AttachMentModel> &model, AttachmentCell *cell) = 0;
};
