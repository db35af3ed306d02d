#pragma once

#include <QString>
#include <QVariantMap>

// An answer to today's question, posted on the main site's base. The path keeps the
// server's own spelling.
struct DailyAnswerSubmission {
    static QString path() { return QStringLiteral("/question/sumbitUserAnswer.action"); }

    QString questionCode;
    QString userAnswer; // the ticked options' marks, joined without a separator
    QString userCode;   // sent only when not null (the logged-in button)

    QVariantMap fields() const
    {
        QVariantMap f{{QStringLiteral("questionCode"), questionCode},
                      {QStringLiteral("answerWay"), QStringLiteral("ios")},
                      {QStringLiteral("userAnswer"), userAnswer}};
        if (!userCode.isNull())
            f.insert(QStringLiteral("userCode"), userCode);
        return f;
    }
};
