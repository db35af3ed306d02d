#pragma once

#include <QMargins>
#include <QString>
#include <QWidget>

class QLabel;

namespace platform {

// A row of a table. Subclasses add their own subviews to contentView() (or to the cell).
class TableViewCell : public QWidget {
    Q_OBJECT
public:
    enum class SelectionStyle { None, Default };
    enum class Style { Default, Subtitle, Value1 };

    explicit TableViewCell(const QString &reuseIdentifier = {}, QWidget *parent = nullptr);
    TableViewCell(Style style, const QString &reuseIdentifier, QWidget *parent = nullptr);

    QString reuseIdentifier() const { return m_reuseIdentifier; }
    QWidget *contentView() const { return m_contentView; }
    // The default style's title and icon, made on first use.
    QLabel *textLabel();
    QLabel *detailTextLabel();
    QLabel *imageView();

    SelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(SelectionStyle style) { m_selectionStyle = style; }
    QMargins separatorInset() const { return m_separatorInset; }
    void setSeparatorInset(QMargins m) { m_separatorInset = m; update(); }
    void setShowsSeparator(bool on) { m_showsSeparator = on; update(); }
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected, bool animated = false);
    // Before a reused cell is handed out again.
    virtual void prepareForReuse() {}
    void setBackgroundColor(const QColor &c);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    virtual void layoutSubviews();

private:
    QString m_reuseIdentifier;
    Style m_style = Style::Default;
    QWidget *m_contentView;
    QLabel *m_textLabel = nullptr;
    QLabel *m_detailLabel = nullptr;
    QLabel *m_imageView = nullptr;
    SelectionStyle m_selectionStyle = SelectionStyle::Default;
    QMargins m_separatorInset{15, 0, 0, 0};
    bool m_showsSeparator = true;
    bool m_selected = false;
    QColor m_background = Qt::white;
};

} // namespace platform
