/*
 * Reads an option's loosely typed reply fields through JsonValue, so callers get plain texts and a
 * flag.
 */
#include "learning/AnswerModel.h"

#include "model/JsonValue.h"

bool AnswerModel::isCorrect() const { return JsonValue::text(iscorrectanswers()) == QLatin1String("Y"); }

QString AnswerModel::text() const { return JsonValue::text(correctName()); }

QString AnswerModel::pictureAddress() const { return JsonValue::text(answersPictures()); }
