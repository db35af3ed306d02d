#pragma once

#include "core/BaseViewController.h"

#include "platform/ui/CollectionView.h"

#include <QStringList>

// All meanings of one character, each with its pronunciation, as cards of a vertical grid
// ("释义"). The character's detail is asked for once when the page opens.
class WordDetailInfoViewController : public BaseViewController,
                                     public platform::CollectionViewDataSource,
                                     public platform::CollectionViewDelegate {
    Q_OBJECT
public:
    WordDetailInfoViewController(const QString &wordCode, const QString &type, QObject *parent = nullptr);

    void setWordCode(const QString &code) { m_wordCode = code; }
    QString wordCode() const { return m_wordCode; }
    QString word() const { return m_word; }
    QStringList dataList() const { return m_dataList; }
    QStringList proDataList() const { return m_proDataList; }
    platform::CollectionView *collectionView() const { return m_collectionView; }
    // The text of card i: "%@[%@]\n%@" of the character, its pronunciation and the meaning
    // (an empty pronunciation where the reply gave fewer pronunciations than meanings).
    QString cardText(int i) const;

    void phraseData(const QVariant &reply);

    int numberOfItemsInSection(platform::CollectionView *, int) override;
    platform::CollectionViewCell *cellForItemAtIndexPath(platform::CollectionView *, platform::IndexPath) override;
    QSize sizeForItemAtIndexPath(platform::CollectionView *, platform::IndexPath) override;

protected:
    void viewDidLoad() override;

private:
    void customSubviews();
    void startRequest();

    QString m_wordCode;
    QString m_type;
    QString m_word;
    QStringList m_dataList;
    QStringList m_proDataList;
    platform::CollectionView *m_collectionView = nullptr;
};
