#pragma once

#include "devserver/Reply.h"

#include <QString>
#include <QVariantMap>

namespace devserver {

// A service's answer to a request it turns down: result 0 and why, in the message field.
inline Reply refusal(const QString &why) { return Reply::json(QVariantMap{{"result", 0}, {"errMsg", why}}); }

} // namespace devserver
