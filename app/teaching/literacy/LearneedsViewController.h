#pragma once

#include "teaching/ModuleListViewController.h"
#include "teaching/literacy/WordSearchViewController.h"

#include <QPointer>

class QLineEdit;
class QPushButton;

// The literacy cards' first screen: the teaching hub's twin with one page per module type,
// changed by swiping (the tab strip is hidden), every page showing the literacy modules
// (type "02") as tiles that open their column list, and a search bar for one Chinese
// character at the top.
class LearneedsViewController : public ModuleListViewController {
    Q_OBJECT
public:
    explicit LearneedsViewController(QObject *parent = nullptr);

    // The search bar, built on first use.
    QWidget *containerView();
    QPushButton *searchButton() const { return m_searchButton; }
    QLineEdit *textField() const { return m_textField; }
    WordSearchViewController *searchController() const { return m_searchController; }

    // Checks the input and opens the search.
    void searchWord();

protected:
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    QString hubTitle() const override { return QString(); }
    // Every page asks for the literacy modules, whatever its own module type.
    QVariant moduleTypeOfPage(int) const override { return QStringLiteral("02"); }
    // The search bar lies on the pager where the hidden tab strip would be.
    void didLoadViews() override;

private:
    void greenBar();

    QWidget *m_containerView = nullptr;
    QPushButton *m_searchButton = nullptr;
    QLineEdit *m_textField = nullptr;
    QPointer<WordSearchViewController> m_searchController;
};
