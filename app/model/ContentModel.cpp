#include "model/ContentModel.h"

#include "model/JsonValue.h"
#include "model/MediaPath.h"

void ContentModel::completeAudio(const QString &educationBase)
{
    // Only text is completed; a value of another kind stays as it came.
    if (m_CONTENTAUDIO.typeId() != QMetaType::QString)
        return;
    m_CONTENTAUDIO = MediaPath::ifRelative(educationBase, m_CONTENTAUDIO.toString());
}

// A value that is no text or number (an object, a list, null) is no address.
bool ContentModel::hasAudio() const { return !JsonValue::text(m_CONTENTAUDIO).isEmpty(); }
