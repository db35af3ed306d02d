#include "teaching/LearnScreenOpener.h"

#include "Tool/BundleJson.h"
#include "core/BaseViewController.h"
#include "core/NotBuiltYetLabel.h"
#include "model/JsonValue.h"

namespace {

constexpr char kLearnScreenName[] = "LearnViewController";

// The learning screen's least form: the column's name (or 试用) as title and a note.
class LearnScreenStandIn : public BaseViewController {
public:
    explicit LearnScreenStandIn(const QString &title) : m_title(title) { setObjectName(QString::fromLatin1(kLearnScreenName)); }

protected:
    void viewDidLoad() override
    {
        BaseViewController::viewDidLoad();
        setTitle(m_title);
        NotBuiltYetLabel::add(view());
    }

private:
    QString m_title;
};

} // namespace

platform::ViewController *LearnScreenOpener::forColumn(const std::shared_ptr<ColumnModel> &column,
                                                       const std::shared_ptr<ModuleModel> &module)
{
    auto *screen = new LearnScreenStandIn(column ? JsonValue::text(column->COLUMNSNAME()) : QString());
    screen->setProperty("columnCode", column ? column->COLUMNSCODE() : QVariant());
    screen->setProperty("moduleCode", module ? module->MODULECODE() : QVariant());
    return screen;
}

platform::ViewController *LearnScreenOpener::forTrial(const QVariant &words)
{
    auto *screen = new LearnScreenStandIn(QStringLiteral("试用"));
    screen->setProperty("otherPageArray", words);
    return screen;
}

QVariant LearnScreenOpener::trialWords()
{
    const QVariant words = BundleJson::read(QStringLiteral("words.json"));
    return words.typeId() == QMetaType::QVariantList ? words : QVariant();
}

bool LearnScreenOpener::isLearnScreen(const platform::ViewController *screen)
{
    return screen && screen->objectName() == QLatin1String(kLearnScreenName);
}
