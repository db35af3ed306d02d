/*
 * Looks up one word on the server and lists what is found. viewDidLoad() sets up the table and
 * sends the request; phraseData() turns the reply into slim rows for the table and also keeps the
 * full elements. The table reads the rows through the data source methods, while a tap hands the
 * full elements to the learning screen.
 */
#include "teaching/literacy/WordSearchViewController.h"

#include "data/DOVDataService.h"
#include "data/ServerConfig.h"
#include "teaching/literacy/LearnViewController.h"
#include "teaching/literacy/WordSearchCell.h"

#include "platform/ui/Images.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"

#include <QPointer>

namespace {
// The same string WordSearchCell passes to its base constructor; keep the two equal so that cells
// can be found for reuse.
const QString kSearchCell = QStringLiteral("WordSearchCell");
}

WordSearchViewController::WordSearchViewController(const QString &word, QObject *parent)
    : BaseViewController(parent), m_word(word)
{
}

void WordSearchViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("单元练习"));
    m_tableView = new platform::TableView(view());
    m_tableView->setObjectName(QStringLiteral("wordSearchTable"));
    m_tableView->setGeometry(view()->rect());
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setRowHeight(60);
    m_tableView->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    m_tableView->show();
    startRequest();
    // The reply comes later: the results list starts empty.
    m_wordDetailArray.clear();
}

void WordSearchViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // The bar belongs to the navigation controller and is shared by its screens, so the image is
    // set at every appearance and not once at load.
    if (navigationController())
        navigationController()->navigationBar()->setBackgroundImage(
            platform::Images::named(QStringLiteral("title背景green.png")));
}

void WordSearchViewController::startRequest()
{
    showHUD(QStringLiteral("加载中..."));
    // The request can outlive the screen; the callback checks this pointer before it touches
    // anything.
    QPointer<WordSearchViewController> self(this);
    DOVDataService::requestGeneralURL(ServerConfig::EducationBaseURL(), QStringLiteral("/getPhecmsLiteracyByWordToInterface"),
                                      QVariantMap{{QStringLiteral("word"), m_word}}, QStringLiteral("GET"),
                                      [self](const QVariant &reply) {
                                          if (!self)
                                              return;
                                          // Hidden before the reply is checked, so the failure
                                          // path also ends the loading display.
                                          self->hideHUD();
                                          if (!reply.isValid()) {
                                              self->showTextMessage(QStringLiteral("网络不给力"));
                                              return;
                                          }
                                          self->phraseData(reply);
                                      });
}

void WordSearchViewController::phraseData(const QVariant &reply)
{
    // Anything but a list counts as no results and leaves the table empty.
    const QVariantList elements = reply.typeId() == QMetaType::QVariantList ? reply.toList() : QVariantList();
    m_wordList.clear();
    for (const QVariant &element : elements) {
        const QVariantMap found = element.toMap();
        QVariantMap row;
        // A key the element lacks is left out of the row too, and cellForRowAtIndexPath() then
        // reads it as an empty string.
        for (const char *key : {"word", "moduleName", "wordCode", "columnsCode"})
            if (found.contains(QLatin1String(key)))
                row.insert(QString::fromLatin1(key), found.value(QLatin1String(key)));
        m_wordList.append(row);
    }
    m_tableView->reloadData();
    m_wordDetailArray.append(elements);
}

int WordSearchViewController::numberOfRowsInSection(platform::TableView *, int) { return int(m_wordList.size()); }

platform::TableViewCell *WordSearchViewController::cellForRowAtIndexPath(platform::TableView *table, platform::IndexPath ip)
{
    auto *cell = qobject_cast<WordSearchCell *>(table->dequeueReusableCellWithIdentifier(kSearchCell));
    if (!cell)
        cell = new WordSearchCell;
    // An index past the end yields an empty map, and so a row with blank texts.
    const QVariantMap row = m_wordList.value(ip.row).toMap();
    cell->configCell(row.value(QStringLiteral("word")).toString(), row.value(QStringLiteral("moduleName")).toString());
    return cell;
}

void WordSearchViewController::didSelectRowAtIndexPath(platform::TableView *, platform::IndexPath)
{
    // Checked before the learning screen is created, so none is left without an owner.
    if (!navigationController())
        return;
    auto *learn = new LearnViewController;
    learn->setOtherPageArray(m_wordDetailArray);
    navigationController()->pushViewController(learn, true);
}
