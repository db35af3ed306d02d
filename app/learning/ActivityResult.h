#pragma once

#include "learning/ExampaperModel.h"

#include <QList>
#include <memory>

// What the result board of a finished activity shows, walked from its papers in level
// order and their questions in order.
struct ActivityResult {
    QList<std::shared_ptr<TopicModel>> topicModelArr; // every question of every paper
    int fullScore = 0;     // the papers' full scores added, truncated
    float totalScore = 0;  // the user's scores added (an unscored paper adds 0)
    int correctNum = 0;    // totalScore / whole points of the last question walked (3
                           // without questions), truncated; 0 when that divisor is 0

    static ActivityResult fromPapers(const QList<std::shared_ptr<ExampaperModel>> &papers);
};
