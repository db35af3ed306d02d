#pragma once

#include <QString>

// One common question of the contest with its answer.
struct QAModel {
    QString questString;
    QString answerString;
};
