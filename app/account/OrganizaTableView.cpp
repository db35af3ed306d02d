/*
 * Shows a list of models as centred names and reports taps to its owner by row number. The view is
 * its own data source and delegate, so the rows set by the owner are read directly when cells are
 * asked for. The owner's delegate is optional; without it a tap has no effect.
 */
#include "account/OrganizaTableView.h"

#include "account/CityModel.h"
#include "account/OrganizaModel.h"
#include "model/JsonValue.h"
#include "core/MenuCell.h"

#include <QLabel>
#include <QFrame>

OrganizaTableView::OrganizaTableView(QWidget *parent, Style style)
    : platform::TableView(parent, style)
{
    initViews();
}

void OrganizaTableView::initViews()
{
    setSeparatorStyle(SeparatorStyle::None);
    setDelegate(this);
    setDataSource(this);
    // A light grey border of one point around the list, above the rows.
    auto *border = new QFrame(this);
    border->setObjectName(QStringLiteral("organizaBorder"));
    // The frame covers the whole list, so it must let clicks through to the rows.
    border->setAttribute(Qt::WA_TransparentForMouseEvents);
    border->setStyleSheet(QStringLiteral("#organizaBorder{border:1px solid rgb(211,211,211);background:transparent;}"));
    m_border = border;
}

QString OrganizaTableView::titleOf(const BaseModel *row)
{
    if (const auto *org = qobject_cast<const OrganizaModel *>(row))
        return JsonValue::text(org->orgName());
    if (row) {
        const QVariant name = row->property("locationName");
        return JsonValue::text(name);
    }
    return {};
}

platform::TableViewCell *OrganizaTableView::cellForRowAtIndexPath(platform::TableView *, platform::IndexPath ip)
{
    platform::TableViewCell *cell = dequeueReusableCellWithIdentifier(QStringLiteral("iden"));
    MenuCell *menu = qobject_cast<MenuCell *>(cell);
    if (!menu)
        menu = MenuCell::getCell();
    // A row out of range yields a null model, for which titleOf gives empty text.
    menu->titleLabel()->setText(titleOf(m_dalist.value(ip.row).get()));
    menu->titleLabel()->setAlignment(Qt::AlignCenter);
    return menu;
}

void OrganizaTableView::didSelectRowAtIndexPath(platform::TableView *, platform::IndexPath ip)
{
    if (m_organizaDelegate && ip.row >= 0 && ip.row < m_dalist.size())
        m_organizaDelegate->changeOrganizaTitle(unsigned(ip.row), this);
}

void OrganizaTableView::resizeEvent(QResizeEvent *event)
{
    platform::TableView::resizeEvent(event);
    m_border->setGeometry(rect());
    // Children added since the last resize could lie over the frame.
    m_border->raise();
}
