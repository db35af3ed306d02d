#pragma once

#include "office/mail/AttachMentModel.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

// Where mail attachments come from and where their local copies live.
//
// The detail reply's attachment list (JSON text) becomes records in order; an address that
// does not begin with "http" gets the office server's base put directly in front of it.
// Text that does not parse, or is not a list, gives no records; elements that are not
// objects are skipped.
//
// A local copy lives in Library/Caches/Attachments under a name unique to the attachment:
// its code, "_", then the last path component of its address (without a code, a digest of
// the address takes its place), so two attachments that share a file name never share a
// copy. An address whose last component is no file name (SafeFileName) has no local copy
// (the empty path). A copy counts as downloaded exactly when that plain file exists.
class AttachmentFiles {
public:
    AttachmentFiles() = delete;
    static QList<std::shared_ptr<AttachMentModel>> parse(const QVariant &attachmentArr, const QString &baseURL);
    static QString localPath(const AttachMentModel &model);
    static bool isDownloaded(const AttachMentModel &model);
};
