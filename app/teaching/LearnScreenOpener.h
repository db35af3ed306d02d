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
// The learning screen itself comes with the literacy feature; until it does, a screen in
// its least form (title and a not-built note) stands in, and only this file changes when
// it arrives.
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
