#pragma once

#include <QString>
#include <QVariantMap>

#include <memory>

// The composition contest's event, filled key by key from the event reply and handed to
// every contest screen. Texts are kept as sent (a number as its decimal text); the four
// integers take the whole-number value of their reply values.
class CompoModel {
public:
    static std::shared_ptr<CompoModel> parseData(const QVariantMap &reply);

    QString eventCode;
    QString eventName;
    QString simpleIntro;
    QString eventIntro;
    QString commonQuestion;
    QString eventContent;
    QString eventDemand;
    QString examineForm;
    QString expertAreaDesc;
    qint64 entryFee = 0;
    qint64 startTime = 0;
    qint64 endTime = 0;
    qint64 sort = 0;
};
