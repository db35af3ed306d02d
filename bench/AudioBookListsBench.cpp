// The audio-book lists that grow, at 10 and at 10,000 books (in-process devserver, own
// application home):
// - a category's book list: a page arriving (the table reloaded and the screen drawn) with
//   that many books already listed, and a scroll from the first row to the last with the
//   cells the table keeps;
// - "我的": the reading history read from the database and drawn when its segment is chosen.
#include "OfficeBench.h"
#include "TableScroll.h"

#include "books/BookListViewController.h"
#include "books/BookMineViewController.h"
#include "core/BaseNavigationController.h"
#include "data/DOVDataBase.h"
#include "data/ServerConfig.h"

#include "platform/app/ApplicationHome.h"
#include "platform/ui/Window.h"

#include <QDir>
#include <sqlite3.h>

namespace {

using officebench::Home;

QList<std::shared_ptr<BookListenModel>> makeBooks(int n)
{
    QList<std::shared_ptr<BookListenModel>> books;
    books.reserve(n);
    for (int i = 0; i < n; ++i) {
        auto book = std::make_shared<BookListenModel>();
        book->setBookCode(QStringLiteral("N%1").arg(i));
        book->setBookName(QStringLiteral("童话小故事 %1").arg(i + 1));
        book->setAuthor(QStringLiteral("安澜故事会"));
        book->setPublisher(QStringLiteral("安澜少儿出版社"));
        book->setIntroduction(QStringLiteral("一个睡前小故事。"));
        book->setImgUrl(QStringLiteral("upload/images/n-300x400.png"));
        book->setIsSend(i % 2);
        books.append(book);
    }
    return books;
}

// The screens' requests go to the in-process devserver's audio-book host.
void useLocalBookServer()
{
    ServerConfig::setHost(ServerConfig::Role::Book, QStringLiteral("http://127.0.0.1:%1").arg(officebench::g_server->port("book")));
}

template <class T>
T *show(T *screen)
{
    useLocalBookServer();
    platform::Window *w = platform::Application::sharedApplication().window();
    w->setRootViewController(new BaseNavigationController(screen));
    w->show();
    QCoreApplication::processEvents();
    return screen;
}

void close()
{
    platform::Application::sharedApplication().window()->setRootViewController(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_BookListPageArrives(benchmark::State &state)
{
    Home home;
    const int n = int(state.range(0));
    // A category the server holds no books of: only the benchmark's books are listed.
    auto empty = std::make_shared<BookCategory>();
    empty->setCategoryCode(QStringLiteral("none"));
    auto *list = new BookListViewController;
    list->setBookCate(empty);
    show(list);
    officebench::waitUntil([&] { return list->tableView() && list->tableView()->isVisible(); });
    list->appendBooks(makeBooks(n));
    for (auto _ : state) {
        list->tableView()->reloadData();
        list->tableView()->repaint();
    }
    state.counters["books"] = double(list->booksArray().size());
    scrollEndToEnd(list->tableView());
    state.counters["live_cells_after_scroll"] = list->tableView()->liveCells();
    close();
}
BENCHMARK(BM_BookListPageArrives)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_MyHistoryChosen(benchmark::State &state)
{
    Home home;
    const int n = int(state.range(0));
    // The table made by the database layer, filled in one transaction (a row a commit
    // would take minutes at 10,000).
    DOVDataBase::shareInstanceDB()->selectBookModelsRead();
    sqlite3 *raw = nullptr;
    sqlite3_open(QDir(platform::ApplicationHome::documents()).filePath(QStringLiteral("VELT.db")).toUtf8().constData(), &raw);
    sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(raw,
                       "INSERT INTO tsct_book(bookCode, bookName, author, introduction, imgUrl, chapterCount, isEnd, "
                       "isCollect, isDownload, isRead, readCount) VALUES (?, ?, 'a', 'i', 'upload/images/n-300x400.png', '5', '0', "
                       "'N', 'N', 'Y', '3')",
                       -1, &insert, nullptr);
    for (const auto &book : makeBooks(n)) {
        const QByteArray code = book->bookCode().toUtf8(), name = book->bookName().toUtf8();
        sqlite3_bind_text(insert, 1, code.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    auto *mine = show(new BookMineViewController);
    for (auto _ : state) {
        mine->changeView(BookMineViewController::History);
        mine->tableView()->repaint();
    }
    state.counters["books"] = double(mine->historyBooksArray().size());
    state.counters["live_cells"] = mine->tableView()->liveCells();
    close();
}
BENCHMARK(BM_MyHistoryChosen)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return officebench::run(argc, argv); }
