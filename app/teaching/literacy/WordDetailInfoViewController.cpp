/*
 * Loads a character's meanings and lists them as cards. viewDidLoad() builds the grid and then
 * sends the request; the reply goes to phraseData(), which fills the lists and reloads the grid,
 * and the grid then pulls count, sizes and cells back from this class. Card i pairs entry i of the
 * meanings with entry i of the pronunciations, and the meanings alone set the number of cards.
 */
#include "teaching/literacy/WordDetailInfoViewController.h"

#include "data/DOVDataService.h"
#include "model/WordDetailReply.h"
#include "teaching/literacy/WordDetailInfoCell.h"

#include <QPointer>

namespace {
const QString kDetailCell = QStringLiteral("WordDetailInfoCell");
}

WordDetailInfoViewController::WordDetailInfoViewController(const QString &wordCode, const QString &type, QObject *parent)
    : BaseViewController(parent), m_wordCode(wordCode), m_type(type)
{
}

void WordDetailInfoViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("释义"));
    // The grid has to exist before the request is sent, as phraseData() reloads it without a null
    // check.
    customSubviews();
    startRequest();
}

void WordDetailInfoViewController::customSubviews()
{
    platform::FlowLayout layout;
    layout.sectionInset = QMargins(10, 0, 10, 0);
    m_collectionView = new platform::CollectionView(layout, view());
    m_collectionView->setObjectName(QStringLiteral("meaningsGrid"));
    m_collectionView->setGeometry(view()->rect());
    m_collectionView->registerClass(kDetailCell, [] { return new WordDetailInfoCell; });
    m_collectionView->setDataSource(this);
    m_collectionView->setDelegate(this);
    m_collectionView->setContentInset(QMargins(0, 10, 0, 64));
    m_collectionView->setBackgroundColor(QColor(231, 236, 240));
    m_collectionView->show();
}

void WordDetailInfoViewController::startRequest()
{
    // The page may be gone when the reply comes; the guarded pointer is then null and the reply is
    // dropped.
    QPointer<WordDetailInfoViewController> self(this);
    DOVDataService::requestEducationWithURL(QStringLiteral("/getPhecmsLiteracyByWordCodeToInterface"),
                                            {{QStringLiteral("wordCode"), m_wordCode}}, QStringLiteral("GET"),
                                            [self](const QVariant &reply) {
                                                if (self)
                                                    self->phraseData(reply);
                                            });
}

void WordDetailInfoViewController::phraseData(const QVariant &reply)
{
    // An invalid reply leaves the lists and the grid as they were.
    if (!reply.isValid())
        return;
    const WordDetailReply detail(reply);
    m_dataList.append(detail.interpretations());
    m_proDataList.append(detail.pronunciations());
    m_word = detail.word();
    m_collectionView->reloadData();
}

QString WordDetailInfoViewController::cardText(int i) const
{
    // The three-argument arg() fills all places in one pass, so a percent sign followed by a digit
    // inside a word or meaning is left alone.
    return QStringLiteral("%1[%2]\n%3").arg(m_word, m_proDataList.value(i), m_dataList.value(i));
}

int WordDetailInfoViewController::numberOfItemsInSection(platform::CollectionView *, int)
{
    return int(m_dataList.size());
}

platform::CollectionViewCell *WordDetailInfoViewController::cellForItemAtIndexPath(platform::CollectionView *grid,
                                                                                  platform::IndexPath ip)
{
    auto *cell = qobject_cast<WordDetailInfoCell *>(grid->dequeueReusableCellWithReuseIdentifier(kDetailCell, ip));
    if (cell)
        cell->configData(cardText(ip.row));
    return cell;
}

QSize WordDetailInfoViewController::sizeForItemAtIndexPath(platform::CollectionView *, platform::IndexPath ip)
{
    return WordDetailInfoCell::cellSize(m_dataList.value(ip.row));
}
