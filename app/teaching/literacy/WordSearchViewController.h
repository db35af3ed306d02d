#pragma once

#include "core/BaseViewController.h"

#include "platform/ui/TableView.h"

#include <QVariantList>

// The literacy words found for one searched character ("单元练习"), each with the module
// (grade) it belongs to. Any row opens the learning screen over all the results.
class WordSearchViewController : public BaseViewController,
                                 public platform::TableViewDataSource,
                                 public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit WordSearchViewController(const QString &word, QObject *parent = nullptr);

    QString word() const { return m_word; }
    QVariantList wordList() const { return m_wordList; }
    QVariantList wordDetailArray() const { return m_wordDetailArray; }
    platform::TableView *tableView() const { return m_tableView; }

    void phraseData(const QVariant &reply);

    int numberOfRowsInSection(platform::TableView *, int) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *, platform::IndexPath) override;
    void didSelectRowAtIndexPath(platform::TableView *, platform::IndexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void startRequest();

    QString m_word;
    platform::TableView *m_tableView = nullptr;
    QVariantList m_wordList;
    QVariantList m_wordDetailArray;
};
