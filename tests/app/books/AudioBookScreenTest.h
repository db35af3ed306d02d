#pragma once

#include "books/BookListenDetailViewController.h"
#include "books/ChapterTableViewCell.h"
#include "core/BaseNavigationController.h"
#include "data/DOVDataBase.h"
#include "data/ServerConfig.h"
#include "model/BookListenModel.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TabBarController.h"

#include "support/AppServerFixture.h"
#include "support/ScreenDriver.h"
#include "support/ShownTexts.h"
#include "support/Wait.h"

#include <QTest>
#include <memory>

// An audio-book screen as the root of a navigation stack inside a tab bar, as the shell
// builds it, against the in-process devserver's audio-book server.
class AudioBookScreenTest : public testsupport::AppServerFixture {
protected:
    static constexpr const char *kRoot = "/velt_book/";

    template <class T>
    T *showInTabs(T *screen)
    {
        auto *nav = new BaseNavigationController(screen);
        m_tabs = new platform::TabBarController;
        m_tabs->setViewControllers({nav});
        testsupport::ScreenDriver::show(m_tabs);
        testsupport::ScreenDriver::settle();
        return screen;
    }
    platform::TabBarController *tabs() const { return m_tabs; }
    // A book's detail page opened as the root, once its reply is shown.
    BookListenDetailViewController *openDetail(const QString &code)
    {
        const qsizetype before = requestsTo(kDetail).size();
        auto *detail = new BookListenDetailViewController;
        detail->setBookCode(code);
        showInTabs(detail);
        EXPECT_TRUE(waitForRequestsTo(kDetail, before + 1));
        EXPECT_TRUE(settled());
        testsupport::ScreenDriver::settle();
        return detail;
    }
    // A chapter row of the detail page, scrolled into view.
    static ChapterTableViewCell *chapterRow(BookListenDetailViewController *detail, int i)
    {
        detail->tableView()->scrollToRowAtIndexPath({0, i});
        testsupport::ScreenDriver::settle();
        return dynamic_cast<ChapterTableViewCell *>(detail->tableView()->cellForRowAtIndexPath({0, i}));
    }
    static QString path(const char *endpoint) { return QString::fromLatin1(kRoot) + QString::fromLatin1(endpoint); }
    QList<devserver::Request> requestsTo(const char *endpoint) { return server().requests("book", path(endpoint)); }
    bool waitForRequestsTo(const char *endpoint, qsizetype count)
    {
        return testsupport::waitFor([&] { return requestsTo(endpoint).size() >= count; });
    }
    // No progress overlay left (toasts may still show).
    static bool settled()
    {
        return testsupport::waitFor([] {
            for (auto *o : testsupport::ScreenDriver::overlays())
                if (o->objectName() != QLatin1String("textToast"))
                    return false;
            return true;
        });
    }
    // The text toasts on screen now: for waiting until one has gone (what was shown is in `shown`).
    static QStringList toasts()
    {
        QStringList texts;
        for (auto *o : testsupport::ScreenDriver::overlays())
            if (o->objectName() == QLatin1String("textToast"))
                texts << o->labelText();
        return texts;
    }
    void reply(const char *endpoint, const devserver::Reply &r) { server().setReply("book", "GET", path(endpoint), r); }
    // The titles of the self-closing confirmations on screen.
    static QStringList alertTitles()
    {
        QStringList titles;
        for (auto *a : platform::AlertView::visibleAlerts())
            titles << a->title();
        return titles;
    }
    // Waits for a confirmation with this title shown since the test began or the last
    // shown.mark(): it closes by itself after a second, maybe before a busy machine looks.
    bool waitForAlert(const QString &title, int ms = 10000) { return shown.waitForAlert(title, ms); }
    static DOVDataBase &db() { return *DOVDataBase::shareInstanceDB(); }
    static std::shared_ptr<BookListenModel> storedBook(const QString &code) { return db().selectBookModelByBookCode(code); }

    static constexpr const char *kList = "book/getBookListToInterface.action";
    static constexpr const char *kTree = "category/getBookCategoryListToInterface.action";
    static constexpr const char *kDetail = "book/getBookAndChapterToInterface.action";
    static constexpr const char *kChapter = "book/getChapterContentToInterface.action";

    // The toasts and confirmations shown since the test began or the last mark: both go by
    // themselves on the real clock, so a test reads them here rather than on the screen.
    testsupport::ShownTexts shown;

private:
    platform::TabBarController *m_tabs = nullptr;
};
