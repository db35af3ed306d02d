// Outside input of the learning screens: today's question, the contest's event, the user's
// questions and the experts as JSON, and the event's common-question text. No input
// crashes; the common questions never keep a marker inside a question or an answer, and
// each pair's texts appear in the input in their order.
#include "learning/CommonQuestionText.h"
#include "learning/CompoModel.h"
#include "learning/ExpertModel.h"
#include "learning/QuestModel.h"
#include "learning/QuestionModel.h"

#include "model/BaseModel.h"
#include "model/JsonValue.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void checkPairs(const QString &text)
{
    qsizetype from = 0;
    for (const QAModel &qa : CommonQuestionText::parse(text)) {
        if (qa.questString.contains(QLatin1String("Q :")) || qa.questString.contains(QLatin1String("A :"))
            || qa.answerString.contains(QLatin1String("Q :")) || qa.answerString.contains(QLatin1String("A :")))
            std::abort();
        const qsizetype at = text.indexOf(qa.questString, from);
        if (at < 0)
            std::abort();
        from = at + qa.questString.size();
        if (!qa.answerString.isEmpty()) {
            const qsizetype answerAt = text.indexOf(qa.answerString, from);
            if (answerAt < 0)
                std::abort();
            from = answerAt + qa.answerString.size();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    checkPairs(QString::fromUtf8(bytes));

    const QVariant reply = JsonValue::parse(bytes);
    const auto question = BaseModel::create<QuestionModel>(reply);
    for (const QVariant &option : question->options())
        (void)JsonValue::text(option.toMap().value(QStringLiteral("optionNum")));

    const auto event = CompoModel::parseData(reply.toMap());
    checkPairs(event->commonQuestion);

    for (const QVariant &message : reply.toList())
        (void)QuestModel::parserData(message.toMap()).askDate();
    for (const auto &expert : BaseModel::createList<ExpertModel>(reply, BaseModel::OtherElements::Skipped))
        (void)expert->expertCode();
    return 0;
}
