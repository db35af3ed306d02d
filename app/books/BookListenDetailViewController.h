#pragma once

#include "books/ChapterHeaderView.h"
#include "books/ChapterTableViewCell.h"
#include "books/IntroduceView.h"
#include "core/BaseViewController.h"
#include "model/BookListenModel.h"

#include "platform/ui/TableView.h"

#include <QPointer>
#include <memory>

// The detail page "简介" of one audio book: header, introduction panel and the chapters. It
// fetches the book for `bookCode`, or, opened from "我的" with `isDownload`, shows the given
// `model` with its downloaded chapters and asks nothing. A row opens the reader at that
// chapter; a row's button downloads the chapter, or opens it once it is stored as downloaded.
class BookListenDetailViewController : public BaseViewController,
                                      public platform::TableViewDataSource,
                                      public platform::TableViewDelegate,
                                      public ChapterHeaderViewDelegate,
                                      public IntroduceViewDelegate,
                                      public ChapterTableViewCellDelegate {
    Q_OBJECT
public:
    static constexpr double kCollapsedIntroHeight = 100;
    explicit BookListenDetailViewController(QObject *parent = nullptr);

    QString bookCode() const { return m_bookCode; }
    void setBookCode(const QString &code) { m_bookCode = code; }
    bool isDownload() const { return m_isDownload; }
    void setIsDownload(bool on) { m_isDownload = on; }
    std::shared_ptr<BookListenModel> model() const { return m_model; }
    void setModel(const std::shared_ptr<BookListenModel> &model) { m_model = model; }

    platform::TableView *tableView() const { return m_tableView; }
    ChapterHeaderView *headerView() const { return m_headerView; }
    IntroduceView *introView() const { return m_introView; }
    double introHeight() const { return m_introHeight; }

    void loadData();
    void setUpPage();
    void downloadWithChapterModel(const std::shared_ptr<ChapterModel> &chapter);

    int numberOfRowsInSection(platform::TableView *, int) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip) override;
    void didSelectRowAtIndexPath(platform::TableView *, platform::IndexPath ip) override;

    void clickCollectButton() override;
    void clickDownloadButton() override;
    void clickOpenButton(QAbstractButton *button) override;
    void cellClickDownloadWithButton(QPushButton *button) override;

protected:
    void viewDidLoad() override;
    // Coming back (from the reader, say), the star shows the stored state again.
    void viewWillAppear(bool animated) override;

private:
    void layoutPage();
    // The header's star: filled for a book stored as collected, an outline otherwise.
    void showCollectState();
    void openReader(qint64 index, bool setBookCode);
    bool isStoredDownloaded(const ChapterModel &chapter) const;

    QString m_bookCode;
    bool m_isDownload = false;
    std::shared_ptr<BookListenModel> m_model;
    QPointer<platform::TableView> m_tableView;
    QPointer<ChapterHeaderView> m_headerView;
    QPointer<IntroduceView> m_introView;
    double m_introHeight = kCollapsedIntroHeight;
};
