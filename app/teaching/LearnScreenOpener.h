#pragma once

#include "model/ColumnModel.h"
#include "model/ModuleModel.h"

#include <QVariant>
#include <memory>

namespace platform {
class ViewController;
}

// The one place the teaching catalogue makes the character learning screen: for a literacy
// column of a module, and for the trial over the word list that ships with the application.
class LearnScreenOpener {
public:
    LearnScreenOpener() = delete;

    static platform::ViewController *forColumn(const std::shared_ptr<ColumnModel> &column,
                                               const std::shared_ptr<ModuleModel> &module);
    static platform::ViewController *forTrial(const QVariant &words);
    // The trial's word list: the bundle's words.json, decoded from GB 18030; nothing when
    // the bundle lacks it or it is not a list.
    static QVariant trialWords();
    // Whether a screen is the learning screen this file makes.
    static bool isLearnScreen(const platform::ViewController *screen);
};
