/*
 * Builds the learning screen from a column with its module or from a ready word list, so callers
 * deal only with the general screen type and ask isLearnScreen to tell it apart.
 */
#include "teaching/LearnScreenOpener.h"

#include "Tool/BundleJson.h"
#include "teaching/literacy/LearnViewController.h"

platform::ViewController *LearnScreenOpener::forColumn(const std::shared_ptr<ColumnModel> &column,
                                                       const std::shared_ptr<ModuleModel> &module)
{
    auto *screen = new LearnViewController;
    screen->setColumnModel(column);
    screen->setModuleModel(module);
    return screen;
}

platform::ViewController *LearnScreenOpener::forTrial(const QVariant &words)
{
    auto *screen = new LearnViewController;
    screen->setOtherPageArray(words.toList());
    return screen;
}

QVariant LearnScreenOpener::trialWords()
{
    const QVariant words = BundleJson::read(QStringLiteral("words.json"));
    // Anything but a list, a JSON object for example, becomes an invalid QVariant.
    return words.typeId() == QMetaType::QVariantList ? words : QVariant();
}

bool LearnScreenOpener::isLearnScreen(const platform::ViewController *screen)
{
    // qobject_cast accepts null and answers null, so passing no screen gives false.
    return qobject_cast<const LearnViewController *>(screen) != nullptr;
}
