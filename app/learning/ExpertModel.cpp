/*
 * Turns the untyped expert code into a whole number on each call.
 */
#include "learning/ExpertModel.h"

#include "model/JsonValue.h"

qint64 ExpertModel::expertCode() const { return JsonValue::intValue(expertCodeValue()); }
