/*
 * Fills a drop-down from its own list of role models and passes a tapped row on as a plain number.
 * The constructor makes the view its own data source and delegate, so the base class calls back
 * into the overrides here.
 */
#include "account/RoleTableView.h"

#include "model/JsonValue.h"

#include <QLabel>

RoleTableView::RoleTableView(QWidget *parent, Style style)
    : platform::TableView(parent, style)
{
    setDelegate(this);
    setDataSource(this);
    setSeparatorStyle(SeparatorStyle::None);
}

platform::TableViewCell *RoleTableView::cellForRowAtIndexPath(platform::TableView *, platform::IndexPath ip)
{
    platform::TableViewCell *cell = dequeueReusableCellWithIdentifier(QStringLiteral("identif"));
    if (!cell)
        cell = new platform::TableViewCell(QStringLiteral("identif"));
    const auto role = m_dalist.value(ip.row);
    // A row outside the list gives a null model and an empty text, which also clears what a reused
    // cell still shows.
    cell->textLabel()->setText(role ? JsonValue::text(role->roleName()) : QString());
    cell->textLabel()->setAlignment(Qt::AlignCenter);
    return cell;
}

void RoleTableView::didSelectRowAtIndexPath(platform::TableView *, platform::IndexPath ip)
{
    if (m_roleDelegate)
        m_roleDelegate->changeRoleTitle(unsigned(ip.row));
}
