// Outside input of the answer activities: a subject list or a paper list as JSON, read into
// the records the screens show, scored with every option ticked and summed for the result
// board. No input crashes; pictures come out completed by the rule; nothing indexes past
// the options a question has.
#include "learning/ActivityResult.h"
#include "learning/AnswerCell.h"
#include "learning/ExamLook.h"
#include "learning/ExamPaperListReply.h"
#include "learning/PaperScore.h"
#include "learning/SubjectModel.h"

#include "model/JsonValue.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QVariant reply = JsonValue::parse(bytes);

    for (const auto &subject : SubjectModel::listFromReply(reply)) {
        (void)ExamLook::dateText(subject->BEGINTIME());
        (void)ExamLook::dateText(subject->ENDTIME());
    }

    const QString base = QStringLiteral("http://127.0.0.1:1/velt_cms4m");
    const ExamPaperListReply parsed = ExamPaperListReply::parse(reply, base);
    if (!parsed.valid && !parsed.papers.isEmpty())
        std::abort();
    for (const auto &paper : parsed.papers) {
        QList<QSet<int>> everything;
        for (const auto &topic : paper->paperTopics()) {
            const QString picture = topic->pictureAddress();
            if (!picture.isEmpty() && !picture.startsWith(QLatin1String("http")))
                std::abort(); // a relative address left uncompleted
            QSet<int> all;
            for (int i = 0; i < topic->examAnswers().size(); ++i) {
                all.insert(i);
                (void)AnswerCell::letter(i);
            }
            everything.append(all);
        }
        (void)PaperScore::text(PaperScore::getScore(paper->paperTopics(), everything));
    }
    (void)ActivityResult::fromPapers(parsed.papers);
    return 0;
}
