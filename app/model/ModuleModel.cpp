#include "model/ModuleModel.h"

#include "model/JsonValue.h"
#include "model/MediaPath.h"

void ModuleModel::completeIcon(const QString &educationBase)
{
    // Only a relative text changes; an absolute address, an empty one and a value that is
    // no text at all stay as they came.
    if (m_ICON.typeId() != QMetaType::QString)
        return;
    m_ICON = MediaPath::ifRelative(educationBase, m_ICON.toString());
}
