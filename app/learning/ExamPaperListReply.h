#pragma once

#include "learning/ExampaperModel.h"

#include <QList>
#include <QString>
#include <memory>

// The reply of the paper request, read defensively: anything that is not an object is no
// reply; a "papers" that is not a list gives no papers, and its elements (and their
// questions and options) that are no object are skipped. Picture addresses of questions
// and options come out completed.
struct ExamPaperListReply {
    bool valid = false; // false: no usable reply
    int flag = 0;       // 1: the user's location is not set
    QString provinceCode;
    QList<std::shared_ptr<ExampaperModel>> papers;

    static ExamPaperListReply parse(const QVariant &reply, const QString &cmsBaseURL);
    // A picture address that is not empty and does not begin with "http" gets the base put
    // directly in front of it; anything else stays.
    static QString completePicture(const QString &address, const QString &cmsBaseURL);
};
