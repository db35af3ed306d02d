#pragma once

#include "core/BaseViewController.h"

#include "platform/ui/CollectionView.h"

// The apps page "应用": the product's web site and the book shop as two tiles.
class APPViewController : public BaseViewController,
                          public platform::CollectionViewDataSource,
                          public platform::CollectionViewDelegate {
    Q_OBJECT
public:
    explicit APPViewController(QObject *parent = nullptr);

    // The product's web site, shown by the first tile.
    static QString productSiteURL();

    platform::CollectionView *collectionView() const { return m_collectionView; }
    void setupLeftMenuButton();
    Q_INVOKABLE void leftDrawerButtonPress();

    int numberOfItemsInSection(platform::CollectionView *, int) override { return 2; }
    platform::CollectionViewCell *cellForItemAtIndexPath(platform::CollectionView *cv, platform::IndexPath ip) override;
    void didSelectItemAtIndexPath(platform::CollectionView *cv, platform::IndexPath ip) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    platform::CollectionView *m_collectionView = nullptr;
};
