#pragma once

#include "core/BaseViewController.h"
#include "core/DOVSlideSwitchViewDelegate.h"
#include "teaching/literacy/WordSearchViewController.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariantList>

class DOVSliderSwitchView;
class QLineEdit;
class QPushButton;


// The literacy cards' first screen: one page per module type, changed by swiping (the tab
// strip is hidden), every page showing the literacy modules (type "02"), and a search bar
// for one Chinese character at the top.
class LearneedsViewController : public BaseViewController, public DOVSlideSwitchViewDelegate {
    Q_OBJECT
public:
    explicit LearneedsViewController(QObject *parent = nullptr);

    // The search bar, built on first use.
    QWidget *containerView();
    QPushButton *searchButton() const { return m_searchButton; }
    QLineEdit *textField() const { return m_textField; }
    WordSearchViewController *searchController() const { return m_searchController; }
    DOVSliderSwitchView *sliderSwitchView() const { return m_sliderSwitchView; }
    QStringList sectionName() const { return m_sectionName; }
    QList<QWidget *> views() const { return m_views; }
    // The modules each page has shown (empty until the page was loaded).
    QVariantList modulesOfPage(int index) const;

    // Checks the input and opens the search.
    void searchWord();

    uint numberOfTab(DOVSliderSwitchView *view) override;
    QWidget *slideSwitchView(DOVSliderSwitchView *view, uint index) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void loadTypes();
    void loadViews();
    void loadData(int index);
    void afterLoadData(const QVariant &reply, int index);
    void greenBar();

    QVariantList m_typeModelArray;
    QStringList m_sectionName;
    QList<QWidget *> m_views;
    QList<bool> m_loaded;
    DOVSliderSwitchView *m_sliderSwitchView = nullptr;
    QWidget *m_containerView = nullptr;
    QPushButton *m_searchButton = nullptr;
    QLineEdit *m_textField = nullptr;
    QPointer<WordSearchViewController> m_searchController;
};
